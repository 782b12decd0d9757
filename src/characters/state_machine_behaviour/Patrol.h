#pragma once
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "characters/state_machine_behaviour/StateBehaviour.h"
#include "platform/core/Ref.h"

class PolyPath;

namespace Engine {
class Animator;
class NavMeshAgent;
class NavMeshPath;
}  // namespace Engine
namespace Quillon {
class ForceBasedCharacterController;
}

namespace Quillon::StateMachineBehaviour {

// Walks a PolyPath round and round: on reaching its target point it takes the next route point
// that is not already within reach, starting from the one nearest to it. The agent only plans.
class Patrol : public StateBehaviour {
public:
    Engine::Ref<PolyPath> patrolRoute;
    float reachCheckPointThreshold = 1;
    Engine::Ref<Engine::NavMeshAgent> navMeshAgent;
    Engine::Ref<ForceBasedCharacterController> characterController;
    Engine::Ref<Engine::Animator> animator;
    std::string MovingBlendKey = "MovingBlendKey";
    float PatrolSpeed = 0.2f;
    glm::vec3 TargetPosition{0};  // its own position when it wakes
    bool reachTarget = false;

    Patrol();
    ~Patrol() override;

    void Awake() override;
    void UpdateBehaviour() override;

    // Step 1-2 of the update: refreshes reachTarget and, when reached, TargetPosition.
    void ChooseTarget();

private:
    std::unique_ptr<Engine::NavMeshPath> path;
};

}  // namespace Quillon::StateMachineBehaviour
