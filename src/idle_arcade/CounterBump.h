#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class Transform;
}
namespace Quillon {
class PPrefInt;
}

namespace IdleArcade {

// Bumps a counter when its value changes: `target` swells by `amount` and settles back over
// `duration` seconds (real time, so a paused game still answers). Changes that come faster than a
// half bump (notes landing one after another) keep it pulsing instead of holding it swollen.
class CounterBump : public Engine::Component {
public:
    std::shared_ptr<Quillon::PPrefInt> value;
    Engine::Ref<Engine::Transform> target;
    float amount = 0.14f;
    float duration = 0.2f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Starts a bump (as a change of the value does).
    void Bump();
    // The target's scale factor now.
    float Scale() const { return m_Scale; }
    // Scale factor `t` seconds into a bump.
    float ScaleAt(float t) const;

private:
    Engine::Event<>::Token m_Token = 0;
    bool m_Subscribed = false;
    float m_T = -1;  // seconds into the running bump; below 0: none
    float m_Scale = 1;
};

}  // namespace IdleArcade
