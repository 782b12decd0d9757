/*
 * Each update first settles the target point, then asks NavMoveStep for one step towards it and
 * hands that to the controller and the animator. The target changes only when the character is
 * within reachCheckPointThreshold of it, so between route points it keeps its course.
 */
#include "characters/state_machine_behaviour/Patrol.h"

#include <vector>

#include <glm/geometric.hpp>

#include "characters/ForceBasedCharacterController.h"
#include "characters/PolyPath.h"
#include "characters/state_machine_behaviour/NavMoveStep.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshPath.h"

namespace Quillon::StateMachineBehaviour {

Patrol::Patrol() = default;
Patrol::~Patrol() = default;

void Patrol::Awake() {
    // An update made within the threshold of this spot counts as reached and so picks the first
    // route point.
    TargetPosition = transform().Position();
    path = std::make_unique<Engine::NavMeshPath>();
}

void Patrol::ChooseTarget() {
    const glm::vec3 position = transform().Position();
    reachTarget = glm::distance(position, TargetPosition) <= reachCheckPointThreshold;
    if (!reachTarget) return;
    PolyPath* route = patrolRoute.Get();
    if (!route) return;
    const std::vector<glm::vec3> w = route->GetWorldPosition();
    if (w.empty()) return;
    const std::size_t n = w.size();
    std::size_t c = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (glm::distance(position, w[i]) < glm::distance(position, w[c])) c = i;  // ties: the lowest index
    }
    TargetPosition = w[c];
    // Goes round the route from the nearest point: with 4 points and c = 3 the order is 3, 0, 1,
    // 2, 3. If all of them are within reach, the nearest one set above stays the target.
    for (std::size_t k = 0; k <= n; ++k) {
        const glm::vec3& candidate = w[(c + k) % n];
        if (glm::distance(position, candidate) > reachCheckPointThreshold) {
            TargetPosition = candidate;
            break;
        }
    }
}

void Patrol::UpdateBehaviour() {
    if (!path) path = std::make_unique<Engine::NavMeshPath>();
    ChooseTarget();
    const glm::vec3 move = NavMoveStep::Towards(navMeshAgent.Get(), *path, transform().Position(), TargetPosition, PatrolSpeed);
    if (auto* controller = characterController.Get()) controller->SetMoveDirection(move);
    if (auto* anim = animator.Get()) anim->SetFloat(MovingBlendKey, glm::length(move));
}

}  // namespace Quillon::StateMachineBehaviour
