#pragma once
#include "framework/StateGameController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class AudioSource;
}

namespace Quillon::Template {

// Plays the win or the lose sound when a level ends.
class StateBasedLevelEndSoundFX : public Engine::Component {
public:
    // Editor-set; when unset, the controller on this object, looked up once when first needed.
    Engine::Ref<StateGameController> m_gameController;
    Engine::Ref<Engine::AudioSource> winSound;
    Engine::Ref<Engine::AudioSource> loseSound;

    StateGameController* GameController();

    void Awake() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

private:
    void OnStateChanged();

    Engine::Ref<StateGameController> m_Subscribed;
    Engine::Event<>::Token m_Token = 0;
};

}  // namespace Quillon::Template
