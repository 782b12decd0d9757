#pragma once
#include "framework/StateGameController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Quillon::Template {

class StateUIController;
class GameOverUI;

// The engine's entry into the level loop: starts the next level when the scene starts, switches the
// game-over panel with the game state, and turns the panel's buttons into level starts.
class StateBasedGameLoopManager : public Engine::Component {
public:
    // Editor-set; an unset controller is the one on this object.
    Engine::Ref<StateGameController> gameController;
    Engine::Ref<StateUIController> stateUI;
    // Whether the panel of a won level offers Replay beside Next. A level that was not won always
    // offers Replay.
    bool replayWonLevels = true;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnStateChangedUI();
    void OnStateChangedButtons();
    void OnReplay();
    void OnNext();
    GameOverUI* Panel() const;

    Engine::Ref<GameOverUI> m_Panel;
    Engine::Event<>::Token m_UIToken = 0, m_ButtonsToken = 0, m_ReplayToken = 0, m_NextToken = 0;
};

}  // namespace Quillon::Template
