#include "characters/MovableNPC.h"

#include <cmath>
#include <limits>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshHit.h"
#include "platform/nav/NavMeshSystem.h"

namespace Lodgecraft {
namespace {

// A walk that has not come this much closer has made no progress.
constexpr float kProgressStep = 0.05f;
// No progress for this long: re-plan (the agent was pushed aside, the corridor is blocked, the
// target moved on after the walk began).
constexpr float kReplanSeconds = 2.0f;
// Off the navigation mesh for this long: snap back onto it.
constexpr float kOffMeshSeconds = 0.5f;
// How far from where it stands a character looks for the mesh to snap back onto.
constexpr float kRecoverRadius = 4.0f;
// A follower this close to what it follows is where it should be, moving or not.
constexpr float kFollowSlack = 1.0f;
// A follower plans its whole path again only once its target is this far from where the last plan
// aimed; a target that moves less has the path's end moved after it along the mesh, which falls
// back to planning when a wall is in the way.
constexpr float kFollowReplanDistance = 1.0f;
// Pushing through a crowd that holds a character fast lasts until it has come this much closer
// (through the crowd, not just into it), or this long.
constexpr float kPushThroughProgress = 2.0f;
constexpr float kPushThroughSeconds = 3.0f;

// Pushing through ends with the walk that started it, however that walk ends (stopped, replaced,
// its character destroyed).
struct PushThroughGuard {
    Engine::Ref<Engine::NavMeshAgent> agent;
    void Start(Engine::NavMeshAgent* a) {
        Stop();
        agent = a;
        if (a) a->SetPushThrough(true);
    }
    void Stop() {
        if (Engine::NavMeshAgent* a = agent.Get()) a->SetPushThrough(false);
        agent = nullptr;
    }
    bool Active() const { return static_cast<bool>(agent); }
    ~PushThroughGuard() { Stop(); }
};

float HorizontalLength(glm::vec3 v) {
    v.y = 0;
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

void MovableNPC::Awake() {
    // Each move subscribes to the arrival and the arrival unsubscribes from inside it: room for
    // both now, while the character is made, not on its first walk.
    OnReachedTarget.Reserve(4);
    navMeshAgent = GetComponent<Engine::NavMeshAgent>();
    if (!m_Animator) m_Animator = GetComponent<Engine::Animator>();
    if (Engine::GameObject* t = target.Get()) {
        t->transform().SetParent(transform().Parent(), true);
        t->SetName(gameObject().Name() + "-Target");
    } else {
        Engine::Log::Error("'{}' has no target object: give the character a marker object as its target", gameObject().Name());
        m_WarnedNoTarget = true;
    }
    DefineStates();
}

void MovableNPC::SetAnimator(Engine::Animator* value) { m_Animator = value; }

void MovableNPC::LateUpdate() { stateMachineController.Update(); }

void MovableNPC::OnDestroy() {
    if (Engine::GameObject* t = target.Get()) scene().Destroy(t);
}

void MovableNPC::StartState(Quillon::StateMachine::State& state) { stateMachineController.Start(state); }

bool MovableNPC::IsSameState(const Quillon::StateMachine::State& state) const {
    return stateMachineController.CurrentState() == &state;
}

glm::vec3 MovableNPC::GetPosition() const {
    if (const Engine::Transform* t = positionTransform.Get()) return t->Position();
    return transform().Position();
}

void MovableNPC::SetMoveDirection(const glm::vec3& moveVector) {
    Engine::Animator* a = m_Animator.Get();
    if (!a) return;
    const float length = glm::length(moveVector);
    a->SetFloat(movingBlendKey, length > 0.1f ? length : 0.0f);
}

MovableNPC::StallAction MovableNPC::OnMoveStalled(float distanceLeft) {
    (void)distanceLeft;
    return StallAction::KeepTrying;
}

void MovableNPC::StopMoving() {
    StopMovement();
    ++m_MoveSerial;  // a move stopped from inside its own step must not count as arrived
    SetMoveDirection(glm::vec3(0));
    if (Engine::NavMeshAgent* agent = LiveAgent()) {
        if (agent->UpdatePosition()) agent->SetDestination(transform().Position());
        else agent->ResetPath();
    }
}

bool MovableNPC::RecoverOntoMesh() {
    Engine::NavMeshAgent* agent = LiveAgent();
    if (!agent) return false;
    if (agent->IsOnNavMesh()) return true;
    auto* system = scene().GetSystem<Engine::NavMeshSystem>();
    if (!system || !system->HasNavMesh()) return false;
    Engine::NavMeshHit hit;
    const glm::vec3 from = agent->UpdatePosition() ? transform().Position() : agent->NextPosition();
    if (!system->SamplePosition(from, kRecoverRadius, hit)) return false;
    if (!agent->Warp(hit.position)) return false;
    // A follower places itself from the agent; one that moves itself was placed by the warp.
    if (!agent->UpdatePosition()) transform().SetPosition(agent->NextPosition());
    Engine::Log::Info("'{}' was off the navigation mesh and is back on it at ({:.2f}, {:.2f})", gameObject().Name(),
                      hit.position.x, hit.position.z);
    return agent->IsOnNavMesh();
}

void MovableNPC::WatchMesh(float deltaTime) {
    Engine::NavMeshAgent* agent = LiveAgent();
    if (!agent || agent->IsOnNavMesh()) {
        m_OffMeshSeconds = 0;
        return;
    }
    m_OffMeshSeconds += deltaTime;
    if (m_OffMeshSeconds < kOffMeshSeconds) return;
    m_OffMeshSeconds = 0;
    RecoverOntoMesh();
}

float MovableNPC::DistanceLeft(const glm::vec3& targetPosition) const {
    if (Engine::NavMeshAgent* agent = LiveAgent(); agent && agent->HasPath()) return agent->RemainingDistance();
    return HorizontalLength(targetPosition - transform().Position());
}

bool MovableNPC::IsMoving() const { return m_MovementRoutine && scene().Routines().IsRunning(m_MovementRoutine); }

Engine::NavMeshAgent* MovableNPC::LiveAgent() const {
    Engine::NavMeshAgent* agent = navMeshAgent.Get();
    return agent && agent->IsActiveAndEnabled() ? agent : nullptr;
}

void MovableNPC::StopMovement() {
    if (m_MovementRoutine) StopRoutine(m_MovementRoutine);
}

void MovableNPC::StartMovement(Engine::Routine routine, std::uint64_t serial) {
    const Engine::RoutineHandle handle = StartRoutine(std::move(routine));
    if (serial == m_MoveSerial) m_MovementRoutine = handle;  // else its first step started another
}

void MovableNPC::MoveToTarget() {
    Engine::GameObject* t = target.Get();
    if (!t) {
        if (!m_WarnedNoTarget) Engine::Log::Error("'{}' cannot move: it has no target object", gameObject().Name());
        m_WarnedNoTarget = true;
        return;
    }
    if (Engine::NavMeshAgent* agent = LiveAgent()) agent->SetDestination(t->transform().Position());
    StopMovement();
    const std::uint64_t serial = ++m_MoveSerial;
    StartMovement(CR_MoveToTarget(serial), serial);
}

void MovableNPC::FollowTarget() {
    StopMovement();
    const std::uint64_t serial = ++m_MoveSerial;
    StartMovement(CR_FollowTarget(serial), serial);
}

Engine::Routine MovableNPC::CR_MoveToTarget(std::uint64_t serial) {
    if (Engine::NavMeshAgent* agent = navMeshAgent.Get()) agent->SetUpdatePosition(true);
    reachTargetPosition = false;
    float best = std::numeric_limits<float>::infinity();
    float stalled = 0;       // seconds without progress
    float sinceReplan = 0;   // of those, since the last re-plan
    PushThroughGuard pushing;
    float pushFrom = 0;      // the walk left when pushing began
    float pushSeconds = 0;
    while (true) {
        Engine::NavMeshAgent* agent = LiveAgent();
        SetMoveDirection(agent ? agent->Velocity() * runBlendKeyMultiplier : glm::vec3(0));
        Engine::GameObject* t = target.Get();
        if (!t) co_return;  // the marker is gone: nothing to reach
        const glm::vec3 goal = t->transform().Position();
        const float left = HorizontalLength(goal - transform().Position());
        StallAction action = StallAction::KeepTrying;
        if (left < reachThreshold) {
            action = StallAction::Arrive;
        } else if (agent) {
            // Only a character that can walk can be stuck; one without a live agent just waits.
            const float dt = scene().GetTime().DeltaTime();
            WatchMesh(dt);
            const float walk = DistanceLeft(goal);
            if (walk < best - kProgressStep) {
                best = walk;
                stalled = 0;
                sinceReplan = 0;
            } else {
                stalled += dt;
                sinceReplan += dt;
            }
            if (pushing.Active()) {
                pushSeconds += dt;
                if (walk < pushFrom - kPushThroughProgress || pushSeconds >= kPushThroughSeconds) pushing.Stop();
            }
            if (sinceReplan >= kReplanSeconds) {
                sinceReplan = 0;
                RecoverOntoMesh();
                if (Engine::NavMeshAgent* live = LiveAgent()) {
                    live->SetDestination(goal);
                    // Held by other characters (a crowd in a doorway, its own followers): walk
                    // through them for a moment; they are pushed aside.
                    pushing.Start(live);
                }
                best = DistanceLeft(goal);  // a new path may be longer: progress counts from it
                pushFrom = best;
                pushSeconds = 0;
            }
            if (stalled >= StallSeconds()) {
                stalled = 0;
                action = OnMoveStalled(left);
                if (serial != m_MoveSerial) co_return;  // the handler started another walk
            }
        }
        if (action == StallAction::Arrive) {
            SetMoveDirection(glm::vec3(0));
            if (agent) agent->SetDestination(transform().Position());
            if (!OnReachedTarget.Empty()) OnReachedTarget.Invoke();
            if (serial == m_MoveSerial) reachTargetPosition = true;
            co_return;
        }
        if (action == StallAction::Abandon) {
            SetMoveDirection(glm::vec3(0));
            if (agent) agent->SetDestination(transform().Position());
            co_return;
        }
        co_await Engine::NextPhysicsStep{};
    }
}

Engine::Routine MovableNPC::CR_FollowTarget(std::uint64_t serial) {
    (void)serial;
    if (Engine::NavMeshAgent* agent = navMeshAgent.Get()) agent->SetUpdatePosition(false);
    glm::vec3 remembered = target ? target->transform().Position() : glm::vec3(0);
    bool followed = false;  // the destination has been set to the target at least once
    glm::vec3 planned(0);   // where the last whole plan aimed
    float best = std::numeric_limits<float>::infinity();
    float stalled = 0;
    while (true) {
        Engine::NavMeshAgent* agent = LiveAgent();
        if (agent) transform().SetPosition(agent->NextPosition());
        if (Engine::GameObject* t = target.Get()) {
            const glm::vec3 now = t->transform().Position();
            if (glm::length(now - remembered) > 0.0f) {
                remembered = now;
                best = std::numeric_limits<float>::infinity();
                stalled = 0;
                if (agent) {
                    if (!followed || HorizontalLength(now - planned) > kFollowReplanDistance) {
                        agent->SetDestination(now);
                        planned = now;
                    } else {
                        agent->MoveDestination(now);
                    }
                }
                followed = true;
            } else if (agent && followed) {
                // A target standing still that the follower does not reach: re-plan now and then.
                const float dt = scene().GetTime().DeltaTime();
                const float left = HorizontalLength(now - agent->NextPosition());
                if (left <= kFollowSlack || left < best - kProgressStep) {
                    best = std::min(best, left);
                    stalled = 0;
                } else if ((stalled += dt) >= kReplanSeconds) {
                    stalled = 0;
                    best = left;
                    RecoverOntoMesh();
                    if (Engine::NavMeshAgent* live = LiveAgent()) live->SetDestination(now);
                    planned = now;
                }
            }
        }
        if (agent) WatchMesh(scene().GetTime().DeltaTime());
        SetMoveDirection(agent ? agent->Velocity() * runBlendKeyMultiplier : glm::vec3(0));
        co_await Engine::NextPhysicsStep{};
    }
}

}  // namespace Lodgecraft
