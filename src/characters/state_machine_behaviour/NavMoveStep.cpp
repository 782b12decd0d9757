/*
 * Plans afresh on each call and uses just the first leg of the path, so the caller keeps no
 * progress along it.
 */
#include "characters/state_machine_behaviour/NavMoveStep.h"

#include <glm/geometric.hpp>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshPath.h"

namespace Quillon::StateMachineBehaviour {

glm::vec3 NavMoveStep::Towards(Engine::NavMeshAgent* agent, Engine::NavMeshPath& path, const glm::vec3& from,
                               const glm::vec3& to, float speed) {
    glm::vec3 next = to;
    if (agent && agent->IsOnNavMesh()) {
        agent->Warp(from);
        if (!agent->CalculatePath(to, path) || path.Corners().size() < 2) return glm::vec3(0);
        next = path.Corners()[1];
    }
    const glm::vec3 d = next - from;
    const float length = glm::length(d);
    // Avoids dividing by zero on arrival. Going from (0,0,0) to (3,0,4) at speed 2, the length is
    // 5 and the result (1.2, 0, 1.6).
    return length > 1e-6f ? d / length * speed : glm::vec3(0);
}

}  // namespace Quillon::StateMachineBehaviour
