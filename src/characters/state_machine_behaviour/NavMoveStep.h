#pragma once
#include <glm/vec3.hpp>

namespace Engine {
class NavMeshAgent;
class NavMeshPath;
}  // namespace Engine

namespace Quillon::StateMachineBehaviour {

// The walking behaviours' step towards a point: over the navigation mesh when the agent is on it,
// else straight.
class NavMoveStep {
public:
    NavMoveStep() = delete;

    // The move vector of length `speed` from `from` towards `to`. On the mesh the agent is warped
    // to `from` and plans into `path`; the vector points at the path's second corner, and is zero
    // when planning fails or gives fewer than 2 corners. Off the mesh (or without an agent) it
    // points straight at `to`.
    static glm::vec3 Towards(Engine::NavMeshAgent* agent, Engine::NavMeshPath& path, const glm::vec3& from,
                             const glm::vec3& to, float speed);
};

}  // namespace Quillon::StateMachineBehaviour
