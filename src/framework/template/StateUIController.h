#pragma once
#include "framework/StateGameController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Quillon::Template {

class GameOverUI;

// Shows the game-over panel when a level has ended and hides it in every other state, through the
// visibility controller on the panel's object.
class StateUIController : public Engine::Component {
public:
    Engine::Ref<GameOverUI> gameOverUI;  // editor-set

    GameOverUI* GetGameOverUI() const { return gameOverUI.Get(); }
    void SetState(StateGameController::State state);

    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Quillon::Template
