#pragma once
#include "framework/StateGameController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Quillon::Template {

// Reports the level loop to analytics: Playing is a level started (resuming from Pause too),
// GameEnded a level achieved or failed. The level index is the position of the session's level in
// the controller's level storage (-1 when it is not there).
class StateBasedAnalyticsEmitter : public Engine::Component {
public:
    // Editor-set; when empty, the controller on the same object.
    Engine::Ref<StateGameController> gameController;

    void Awake() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

private:
    void OnPlaying();
    void OnGameEnded();
    int LevelIndex() const;

    Engine::Event<>::Token m_PlayingToken = 0;
    Engine::Event<>::Token m_EndedToken = 0;
};

}  // namespace Quillon::Template
