#pragma once
#include <memory>
#include <string>

#include "characters/state_machine_behaviour/StateBehaviour.h"
#include "platform/core/Ref.h"

namespace Engine {
class Animator;
class NavMeshAgent;
class NavMeshPath;
class Transform;
}  // namespace Engine
namespace Quillon {
class ForceBasedCharacterController;
}
namespace Quillon::Utils {
class TriggerEvent;
}

namespace Quillon::StateMachineBehaviour {

// Chases the first object tagged enemyTag that was inside the vision trigger when the state was
// entered, over the navigation mesh, at ChasingSpeed. With nothing to chase it stands still.
class Chasing : public StateBehaviour {
public:
    Engine::Ref<Utils::TriggerEvent> visionTrigger;
    std::string enemyTag;
    Engine::Ref<Engine::NavMeshAgent> navMeshAgent;
    Engine::Ref<ForceBasedCharacterController> characterController;
    Engine::Ref<Engine::Animator> animator;
    std::string MovingBlendKey = "MovingBlendKey";
    float ChasingSpeed = 1;

    Chasing();
    ~Chasing() override;

    void Awake() override;
    void OnBehaviourEnable() override;
    void UpdateBehaviour() override;

    Engine::Transform* Target() const { return target.Get(); }

private:
    std::unique_ptr<Engine::NavMeshPath> path;
    Engine::Ref<Engine::Transform> target;
};

}  // namespace Quillon::StateMachineBehaviour
