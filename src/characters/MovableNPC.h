#pragma once
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "characters/StateMachine.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

namespace Engine {
class Animator;
class NavMeshAgent;
}  // namespace Engine

namespace Lodgecraft {

// The base of every walking character that the game drives (guest groups, guests, staff): a code
// state machine that others switch with StartState, a target marker object that says where to go,
// and two ways of walking the navigation mesh: a move that ends at the target and an endless follow.
// Subclasses build their states in DefineStates (called from Awake, after the references are found)
// and must call the base Awake when they override it. The state machine updates in LateUpdate;
// the movement routines advance once per physics step. At most one movement routine runs.
class MovableNPC : public Engine::Component {
public:
    // Raised when a move started by MoveToTarget reaches its target (inside the step that finds it
    // within reachThreshold, which may be MoveToTarget itself).
    Engine::Event<> OnReachedTarget;
    // False while a move runs, true once a move has ended at its target; a follow leaves it alone.
    bool reachTargetPosition = false;

    // Editor-set: a separate object whose position is the destination. Awake moves it beside the
    // character (under the character's parent) and names it "<character>-Target".
    Engine::Ref<Engine::GameObject> target;
    // Editor-set: whose world position GetPosition reports (the character's own when unset).
    Engine::Ref<Engine::Transform> positionTransform;
    // From the agent's velocity to the movement vector handed to SetMoveDirection.
    float runBlendKeyMultiplier = 0.2f;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Leaves the current state and enters this one; the current state is restarted.
    void StartState(Quillon::StateMachine::State& state);
    // True when this very state object is the current one.
    bool IsSameState(const Quillon::StateMachine::State& state) const;

    virtual glm::vec3 GetPosition() const;
    // Sets the float parameter movingBlendKey to the vector's length, or to 0 for 0.1 and below.
    virtual void SetMoveDirection(const glm::vec3& moveVector);

    Engine::GameObject* Target() const { return target.Get(); }
    void SetTarget(Engine::GameObject* value) { target = value; }
    Engine::Animator* animator() const { return m_Animator.Get(); }
    void SetAnimator(Engine::Animator* value);
    Engine::NavMeshAgent* Agent() const { return navMeshAgent.Get(); }
    // True while a move or a follow runs.
    bool IsMoving() const;

    // What a character does when a move has stopped getting closer to its target for
    // StallSeconds() although it re-planned on the way: walk on, count the move as arrived, or end
    // it without arriving (OnReachedTarget is not raised and reachTargetPosition stays false).
    enum class StallAction { KeepTrying, Arrive, Abandon };

protected:
    // Walks to where the target is now; ends within reachThreshold (horizontally) of the target.
    void MoveToTarget();
    // Follows the target wherever it goes; ends only when replaced or stopped.
    void FollowTarget();
    virtual void DefineStates() {}
    // Stops the running move or follow and brings the agent to a halt where it stands.
    void StopMoving();
    // Asked when a move has made no progress for StallSeconds(); `distanceLeft` is the horizontal
    // distance to the target. The base walks on (re-planning every few seconds).
    virtual StallAction OnMoveStalled(float distanceLeft);
    virtual float StallSeconds() const { return 6.0f; }
    // Puts a character that has come off the navigation mesh (pushed, or moved by code) back on it
    // at the nearest walkable point within a few metres. True when it is on the mesh afterwards.
    bool RecoverOntoMesh();

    Quillon::StateMachine::Controller stateMachineController;
    std::string movingBlendKey = "MovingBlendKey";
    float reachThreshold = 0.4f;

private:
    Engine::Routine CR_MoveToTarget(std::uint64_t serial);
    Engine::Routine CR_FollowTarget(std::uint64_t serial);
    void StopMovement();
    void StartMovement(Engine::Routine routine, std::uint64_t serial);
    // The agent, when it is enabled and active and can take orders.
    Engine::NavMeshAgent* LiveAgent() const;
    // The walk still left: along the agent's path while it has one, else straight to the target.
    float DistanceLeft(const glm::vec3& targetPosition) const;
    // Off the mesh for a moment: back onto it. Called once per physics step by both routines.
    void WatchMesh(float deltaTime);

    Engine::Ref<Engine::Animator> m_Animator;
    Engine::Ref<Engine::NavMeshAgent> navMeshAgent;
    Engine::RoutineHandle m_MovementRoutine;
    // Counts movement starts, so that a move replaced from inside its own step (a reach handler
    // that walks on) neither marks the new move as arrived nor loses its handle.
    std::uint64_t m_MoveSerial = 0;
    bool m_WarnedNoTarget = false;
    float m_OffMeshSeconds = 0;
};

}  // namespace Lodgecraft
