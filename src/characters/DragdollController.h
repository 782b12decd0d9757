#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics/ForceMode.h"

namespace Engine {
class Rigidbody;
}

namespace Quillon {

// The character's ragdoll: the bodies under dragdollContainer, gathered at creation. Enabled, they
// are dynamic with their colliders on; disabled (as player control keeps them), kinematic with
// their colliders off. The state of the enabled flag at creation is applied at once.
class DragdollController final : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> dragdollContainer;  // editor-set
    Engine::Ref<Engine::Rigidbody> RootRb;             // editor-set

    bool WantsFrameCalls() const override { return false; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Pushes every ragdoll body with force × (1 − its distance to `position` ÷ falloff), held in
    // 0..1, applied at `position`. A falloff of 0 or less reaches only bodies at `position`.
    void AddForce(const glm::vec3& force, const glm::vec3& position, float falloff,
                  Engine::ForceMode mode = Engine::ForceMode::Force);

    const std::vector<Engine::Ref<Engine::Rigidbody>>& Rigidbodies() const { return rigidbodies; }

private:
    void Apply(bool enabled);
    std::vector<Engine::Ref<Engine::Rigidbody>> rigidbodies;
};

}  // namespace Quillon
