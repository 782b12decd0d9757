/*
 * Switches a set of rigidbodies between simulated and kinematic along with the component's enabled
 * state, and spreads a force over them by distance.
 */
#include "characters/DragdollController.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Quillon {

void DragdollController::Awake() {
    if (Engine::GameObject* container = dragdollContainer.Get()) {
        // Collected once, so bodies added under the container later are not switched or pushed.
        for (Engine::Rigidbody* body : container->GetComponentsInChildren<Engine::Rigidbody>(true)) rigidbodies.emplace_back(body);
    }
    // OnEnable does this for an enabled controller; a disabled one gets no call at all.
    if (!Enabled()) Apply(false);
}

void DragdollController::OnEnable() { Apply(true); }
void DragdollController::OnDisable() { Apply(false); }

void DragdollController::Apply(bool enabled) {
    for (const auto& ref : rigidbodies) {
        Engine::Rigidbody* body = ref.Get();
        if (!body) continue;
        body->SetIsKinematic(!enabled);
        if (auto* collider = body->GetComponent<Engine::Collider>()) collider->SetEnabled(enabled);
    }
}

void DragdollController::AddForce(const glm::vec3& force, const glm::vec3& position, float falloff, Engine::ForceMode mode) {
    for (const auto& ref : rigidbodies) {
        Engine::Rigidbody* body = ref.Get();
        if (!body) continue;
        const float distance = glm::distance(body->Position(), position);
        // Linear falloff: with falloff 4, a body at distance 1 gets 0.75 of the force and one at 4
        // or beyond gets none. A falloff of 0 or less avoids the division and pushes only a body
        // exactly at the position.
        const float k = falloff > 0 ? std::clamp(1.0f - distance / falloff, 0.0f, 1.0f) : (distance == 0 ? 1.0f : 0.0f);
        if (k > 0) body->AddForceAtPosition(force * k, position, mode);
    }
}

}  // namespace Quillon
