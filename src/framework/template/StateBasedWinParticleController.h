#pragma once
#include "framework/StateGameController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class ParticleSystem;
}

namespace Quillon::Template {

// Plays a particle effect when a level is won.
class StateBasedWinParticleController : public Engine::Component {
public:
    // Editor-set; an unset controller is the one on this object.
    Engine::Ref<Engine::ParticleSystem> winParticle;
    Engine::Ref<StateGameController> gameController;

    void Awake() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

private:
    void OnStateChanged();

    Engine::Event<>::Token m_Token = 0;
};

}  // namespace Quillon::Template
