#include "characters/MovableNPC.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"

namespace Lodgecraft {
namespace {

float HorizontalLength(glm::vec3 v) {
    v.y = 0;
    return std::sqrt(v.x * v.x + v.z * v.z);
}

}  // namespace

void MovableNPC::Awake() {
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
    while (true) {
        Engine::NavMeshAgent* agent = LiveAgent();
        SetMoveDirection(agent ? agent->Velocity() * runBlendKeyMultiplier : glm::vec3(0));
        Engine::GameObject* t = target.Get();
        if (!t) co_return;  // the marker is gone: nothing to reach
        if (HorizontalLength(t->transform().Position() - transform().Position()) < reachThreshold) {
            SetMoveDirection(glm::vec3(0));
            if (agent) agent->SetDestination(transform().Position());
            if (!OnReachedTarget.Empty()) OnReachedTarget.Invoke();
            if (serial == m_MoveSerial) reachTargetPosition = true;
            co_return;
        }
        co_await Engine::NextPhysicsStep{};
    }
}

Engine::Routine MovableNPC::CR_FollowTarget(std::uint64_t serial) {
    (void)serial;
    if (Engine::NavMeshAgent* agent = navMeshAgent.Get()) agent->SetUpdatePosition(false);
    glm::vec3 remembered = target ? target->transform().Position() : glm::vec3(0);
    while (true) {
        Engine::NavMeshAgent* agent = LiveAgent();
        if (agent) transform().SetPosition(agent->NextPosition());
        if (Engine::GameObject* t = target.Get()) {
            const glm::vec3 now = t->transform().Position();
            if (glm::length(now - remembered) > 0.0f) {
                remembered = now;
                if (agent) agent->SetDestination(now);
            }
        }
        SetMoveDirection(agent ? agent->Velocity() * runBlendKeyMultiplier : glm::vec3(0));
        co_await Engine::NextPhysicsStep{};
    }
}

}  // namespace Lodgecraft
