#include "characters/MovableNPC.h"

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

namespace Lodgecraft {

namespace {
float HorizontalLength(glm::vec3 v) {
    v.y = 0;
    return glm::length(v);
}
}  // namespace

void MovableNPC::StartState(Quillon::StateMachine::State& guestState) { stateMachineController.Start(guestState); }

bool MovableNPC::IsSameState(const Quillon::StateMachine::State& guestState) const {
    return stateMachineController.CurrentState() == &guestState;
}

glm::vec3 MovableNPC::GetPosition() const {
    if (auto* t = positionTransform.Get()) return t->Position();
    return transform().Position();
}

void MovableNPC::SetMoveDirection(const glm::vec3&) {}

void MovableNPC::Awake() {
    navMeshAgent = GetComponent<Engine::NavMeshAgent>();
    if (auto* t = target.Get()) {
        // The marker must not move with the character: it lives beside it.
        t->transform().SetParent(transform().Parent(), true);
        t->SetName(gameObject().Name() + "-Target");
    }
    DefineStates();
}

void MovableNPC::LateUpdate() { stateMachineController.Update(); }

void MovableNPC::OnDestroy() {
    if (auto* t = target.Get()) scene().Destroy(t);
}

void MovableNPC::MoveToTarget() {
    if (auto* agent = navMeshAgent.Get(); agent && target) agent->SetDestination(target->transform().Position());
    StopRoutine(m_MovementRoutine);
    m_MovementRoutine = StartRoutine(CR_MoveToTarget());
}

void MovableNPC::FollowTarget() {
    StopRoutine(m_MovementRoutine);
    m_MovementRoutine = StartRoutine(CR_FollowTarget());
}

Engine::Routine MovableNPC::CR_MoveToTarget() {
    if (auto* agent = navMeshAgent.Get()) agent->SetUpdatePosition(true);
    reachTargetPosition = false;
    while (true) {
        auto* agent = navMeshAgent.Get();
        SetMoveDirection(agent ? agent->Velocity() * runBlendKeyMultiplier : glm::vec3(0));
        if (!target) co_return;
        if (HorizontalLength(transform().Position() - target->transform().Position()) < reachThreshold) {
            SetMoveDirection(glm::vec3(0));
            if (agent) agent->SetDestination(transform().Position());
            OnReachedTarget.Invoke();
            reachTargetPosition = true;
            co_return;
        }
        co_await Engine::NextPhysicsStep{};
    }
}

Engine::Routine MovableNPC::CR_FollowTarget() {
    if (auto* agent = navMeshAgent.Get()) agent->SetUpdatePosition(false);
    glm::vec3 remembered = target ? target->transform().Position() : glm::vec3(0);
    while (true) {
        auto* agent = navMeshAgent.Get();
        if (agent) transform().SetPosition(agent->NextPosition());
        if (target) {
            const glm::vec3 now = target->transform().Position();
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
