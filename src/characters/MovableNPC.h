#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "characters/StateMachine.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

namespace Engine {
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace Engine

namespace Lodgecraft {

// Base of every walking non-player character: a code state machine driven from outside with
// StartState, a target marker object, a move to the target and an endless follow of it.
class MovableNPC : public Engine::Component {
public:
    // Raised when a move started by MoveToTarget reaches the target.
    Engine::Event<> OnReachedTarget;
    // False while a move runs, true once a move has ended at its target.
    bool reachTargetPosition = false;
    // Editor-set: the object whose world position GetPosition reports.
    Engine::Ref<Engine::Transform> positionTransform;
    // Editor-set: factor from the agent's velocity to the movement vector.
    float runBlendKeyMultiplier = 0.2f;

    void StartState(Quillon::StateMachine::State& guestState);
    bool IsSameState(const Quillon::StateMachine::State& guestState) const;

    virtual glm::vec3 GetPosition() const;
    virtual void SetMoveDirection(const glm::vec3& movement);

    Engine::GameObject* Target() const { return target.Get(); }
    void SetTarget(Engine::GameObject* value) { target = value; }
    Engine::NavMeshAgent* NavMeshAgent() const { return navMeshAgent.Get(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Editor-set: the marker of where the character should go.
    Engine::Ref<Engine::GameObject> target;

protected:
    void MoveToTarget();
    void FollowTarget();
    virtual void DefineStates() {}

    Quillon::StateMachine::Controller stateMachineController;
    Engine::Ref<Engine::NavMeshAgent> navMeshAgent;
    std::string movingBlendKey = "MovingBlendKey";
    float reachThreshold = 0.4f;

private:
    Engine::Routine CR_MoveToTarget();
    Engine::Routine CR_FollowTarget();

    Engine::RoutineHandle m_MovementRoutine;
};

}  // namespace Lodgecraft
