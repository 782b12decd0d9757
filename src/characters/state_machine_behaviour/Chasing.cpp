/*
 * Picks one target when its state is entered and walks towards it on each update, so an object
 * that comes into the trigger later is not noticed until the next entry. The step goes to the
 * character controller as a vector and to the animator as that vector's length.
 */
#include "characters/state_machine_behaviour/Chasing.h"

#include <glm/geometric.hpp>

#include "characters/ForceBasedCharacterController.h"
#include "characters/state_machine_behaviour/NavMoveStep.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/physics/Collider.h"
#include "utils/TriggerEvent.h"

namespace Quillon::StateMachineBehaviour {

Chasing::Chasing() = default;
Chasing::~Chasing() = default;

void Chasing::Awake() { path = std::make_unique<Engine::NavMeshPath>(); }

void Chasing::OnBehaviourEnable() {
    // Cleared first, so an entry that finds no match does not go on with the last chase.
    target = nullptr;
    Utils::TriggerEvent* vision = visionTrigger.Get();
    if (!vision) return;
    for (const Engine::Ref<Engine::Collider>& inside : vision->GetEnteredObjects()) {
        if (inside && inside->gameObject().CompareTag(enemyTag)) {
            target = &inside->transform();
            return;
        }
    }
}

void Chasing::UpdateBehaviour() {
    if (!path) path = std::make_unique<Engine::NavMeshPath>();
    // Stays zero without a target and is still sent on below, which is how the character is told
    // to stand.
    glm::vec3 move(0);
    if (Engine::Transform* chased = target.Get()) {
        move = NavMoveStep::Towards(navMeshAgent.Get(), *path, transform().Position(), chased->Position(), ChasingSpeed);
    }
    if (auto* controller = characterController.Get()) controller->SetMoveDirection(move);
    if (auto* anim = animator.Get()) anim->SetFloat(MovingBlendKey, glm::length(move));
}

}  // namespace Quillon::StateMachineBehaviour
