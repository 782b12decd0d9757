/*
 * Plans a path with a navigation agent, picks the first corner far enough away and turns the
 * offset to it into a move direction. Update does this and refreshes the flags that the accessors
 * report, while IsClearPathFound and GetNavMeshEndPoint plan on demand. Each of them warps the
 * agent to the actor first, so that a path starts where the actor stands. Update and
 * IsClearPathFound write the same navMeshPath, so its corners are good only until the next plan.
 */
#include "characters/GoToTargetPosition.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "characters/GroundProjection.h"
#include "framework/persistent/PPrefFloat.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

namespace {

// Ray casts for the ground start this far above a point.
constexpr float kLift = 0.1f;
// A path ends at the destination when its last corner is grounded this close to it.
constexpr float kSameSpot = 0.01f;

// A vector no longer than 1e-6 gives zero, so an actor with nowhere to go causes no division by
// zero.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec3(0);
}

}  // namespace

void GoToTargetPosition::Init(Engine::Ref<IMoveActor> value) {
    actor = std::move(value);
    navMeshPath = std::make_unique<Engine::NavMeshPath>();
}

Engine::Scene* GoToTargetPosition::SceneOf() const {
    if (auto* agent = navMeshAgent.Get()) return &agent->scene();
    if (auto* target = targetPosition.Get()) return &target->scene();
    // IMoveActor is not itself a Component, so this cast finds a scene only when the implementing
    // object is one too.
    if (auto* component = dynamic_cast<Engine::Component*>(actor.Get())) return &component->scene();
    return nullptr;
}

glm::vec3 GoToTargetPosition::Ground(const glm::vec3& point) const {
    Engine::Scene* scene = SceneOf();
    return scene ? Quillon::GroundProjection::Project(*scene, point, kLift) : point;
}

float GoToTargetPosition::Sensitivity() const { return movementSensitivity ? movementSensitivity->Get() : 1.0f; }

glm::vec3 GoToTargetPosition::TargetPosition() const {
    Engine::Transform* target = targetPosition.Get();
    if (!target) return glm::vec3(0);
    Engine::Scene* scene = SceneOf();
    // No lift here, unlike Ground: the ray starts at the target's own height.
    return scene ? Quillon::GroundProjection::Project(*scene, target->Position(), 0.0f) : target->Position();
}

void GoToTargetPosition::Disable() {
    Behaviour::Disable();
    if (IMoveActor* a = actor.Get()) a->SetMoveDirection(glm::vec3(0));
}

void GoToTargetPosition::Update() {
    IMoveActor* a = actor.Get();
    if (!a || !navMeshPath) return;  // Init was not called, or the actor is gone
    // Stays true without an agent on the mesh; next then remains p and the move direction comes
    // out zero.
    pathFound = true;
    const glm::vec3 actorPosition = a->GetPosition();
    const glm::vec3 p = Ground(actorPosition);
    glm::vec3 next = p;

    Engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (agent && agent->IsOnNavMesh()) {
        pathFound = false;
        agent->Warp(actorPosition);
        const glm::vec3 destination = TargetPosition();
        // The mesh is checked again because the warp has just moved the agent.
        if (agent->IsOnNavMesh() && agent->CalculatePath(destination, *navMeshPath) &&
            navMeshPath->Corners().size() >= 2) {
            const auto& corners = navMeshPath->Corners();
            // Corner 0 is the path's start. With a threshold of 0.4, corners 0.2 and 1.5 away are
            // skipped and taken in turn; if all are nearer, next stays p and the actor stops.
            for (std::size_t i = 1; i < corners.size(); ++i) {
                const glm::vec3 c = Ground(corners[i]);
                if (glm::distance(p, c) >= reachThreshold) {
                    next = c;
                    break;
                }
            }
            glm::vec3 end;
            Engine::Scene* scene = SceneOf();
            if (scene && Quillon::GroundProjection::Hit(*scene, corners.back(), kLift, end)) {
                // A path that stops short of the destination still steers the actor, but leaves
                // this false.
                pathFound = glm::distance(destination, end) < kSameSpot;
            }
        }
    }

    const glm::vec3 d = next - p;
    // With sensitivity 0.5, a corner 1.2 away gives strength 0.6, and one 3 away gives 1.5,
    // clamped to 1.
    const float k = std::clamp(glm::length(d) * Sensitivity(), 0.0f, 1.0f);
    a->SetMoveDirection(SafeNormalize(d) * k);
    if (Engine::Transform* target = targetPosition.Get()) {
        // Measured straight between the grounded points, not along the path.
        reachTargetPosition = glm::distance(p, Ground(target->Position())) < reachThreshold;
    }
    canRun = k > 0.1f;
}

bool GoToTargetPosition::IsClearPathFound() {
    Engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (!agent || !agent->IsActiveAndEnabled()) return false;
    if (!agent->IsOnNavMesh()) return true;
    IMoveActor* a = actor.Get();
    if (!a || !navMeshPath) return false;
    agent->Warp(a->GetPosition());
    const glm::vec3 destination = TargetPosition();
    if (!agent->IsOnNavMesh() || !agent->CalculatePath(destination, *navMeshPath) || navMeshPath->Corners().empty()) {
        return false;
    }
    glm::vec3 end;
    Engine::Scene* scene = SceneOf();
    return scene && Quillon::GroundProjection::Hit(*scene, navMeshPath->Corners().back(), kLift, end) &&
           glm::distance(end, destination) < kSameSpot;
}

glm::vec3 GoToTargetPosition::GetNavMeshEndPoint() {
    Engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (!agent) return glm::vec3(0);
    IMoveActor* a = actor.Get();
    if (agent->IsOnNavMesh() && a) {
        agent->Warp(a->GetPosition());
        // A local path keeps this query from overwriting the corners in navMeshPath.
        Engine::NavMeshPath path;
        if (agent->IsOnNavMesh() && agent->CalculatePath(TargetPosition(), path) && !path.Corners().empty()) {
            return path.Corners().back();
        }
    }
    return a ? a->GetPosition() : glm::vec3(0);
}
