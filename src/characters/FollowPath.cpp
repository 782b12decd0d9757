/*
 * Chooses a point on the path and turns it into a move direction for the actor each frame. Enable
 * picks the point to start with, and Update picks again once that one is reached. When the agent
 * is on the navigation mesh, the corners it plans replace the straight line to the point. Init
 * must come first, since Update does nothing without an actor and a path object to plan into.
 */
#include "characters/FollowPath.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "characters/GroundProjection.h"
#include "characters/PolyPath.h"
#include "platform/core/Component.h"
#include "platform/nav/NavMeshAgent.h"

namespace Quillon {
namespace {

// A path ends at the point when its last corner is this close to it.
constexpr float kSameSpot = 0.01f;
// Corners the actor already stands on are passed over: steering at one would fade the strength to
// nothing and leave the actor stuck on it.
constexpr float kOnCorner = 0.05f;

// Height is left out, so a corner above or below the actor's own position still counts as stood
// on.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Vectors of 1e-6 or shorter give zero, which avoids a division by zero when the actor is exactly
// on its goal.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec3(0);
}

}  // namespace

void StateMachine::FollowPath::Init(Engine::Ref<IMovingActor> actor) {
    movingActor = std::move(actor);
    navMeshPath = std::make_unique<Engine::NavMeshPath>();
}

// Takes the scene from the path, then the agent, then the actor, whichever exists first. With none
// of them, Ground hands points back unprojected.
Engine::Scene* StateMachine::FollowPath::SceneOf() const {
    if (auto* path = movingPath.Get()) return &path->scene();
    if (auto* agent = navMeshAgent.Get()) return &agent->scene();
    if (auto* component = dynamic_cast<Engine::Component*>(movingActor.Get())) return &component->scene();
    return nullptr;
}

// The ray starts at the point itself.
glm::vec3 StateMachine::FollowPath::Ground(const glm::vec3& point) const {
    Engine::Scene* scene = SceneOf();
    return scene ? GroundProjection::Project(*scene, point, 0.0f) : point;
}

// Starts from the point nearest the actor, not from the first, so a behaviour enabled halfway
// along the path carries on from there.
void StateMachine::FollowPath::ChooseTarget() {
    IMovingActor* actor = movingActor.Get();
    PolyPath* path = movingPath.Get();
    if (!actor || !path || path->points.empty()) return;  // nothing to steer to: keep the old point
    const glm::vec3 p = Ground(actor->GetPosition());
    std::vector<glm::vec3> w = path->GetWorldPosition();
    for (glm::vec3& point : w) point = Ground(point);
    const int count = static_cast<int>(w.size());
    int i = 0;
    float nearest = glm::distance(p, w[0]);
    for (int j = 1; j < count; ++j) {
        const float d = glm::distance(p, w[static_cast<std::size_t>(j)]);
        if (d < nearest) {  // ties keep the lower index
            nearest = d;
            i = j;
        }
    }
    // With three points at distances 3, 0.2 and 5 and a threshold of 0.4, point 1 is nearest and
    // already reached, so point 2 is chosen. From point 2 the next is (2 + 1) % 3 = 0 with loop,
    // and 2 again without.
    if (nearest < targetReachThreshold) i = loop ? (i + 1) % count : std::min(i + 1, count - 1);
    targetPosition = w[static_cast<std::size_t>(i)];
}

bool StateMachine::FollowPath::ReachCurrentTarget() const {
    IMovingActor* actor = movingActor.Get();
    if (!actor) return false;
    return glm::distance(Ground(actor->GetPosition()), Ground(targetPosition)) < targetReachThreshold;
}

void StateMachine::FollowPath::Enable() {
    Behaviour::Enable();
    ChooseTarget();
}

void StateMachine::FollowPath::Disable() {
    Behaviour::Disable();
    if (IMovingActor* actor = movingActor.Get()) actor->SetMoveDirection(glm::vec3(0));
}

void StateMachine::FollowPath::Update() {
    IMovingActor* actor = movingActor.Get();
    if (!actor || !navMeshPath) return;  // Init was not called, or the actor is gone
    if (ReachCurrentTarget()) ChooseTarget();
    glm::vec3 next = targetPosition;
    foundPath = true;
    Engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (agent && agent->IsOnNavMesh()) {
        foundPath = false;
        // The actor does the moving, so the agent is brought to it before planning. The mesh is
        // tested again because the new place may be off it.
        agent->Warp(actor->GetPosition());
        if (agent->IsOnNavMesh() && agent->CalculatePath(targetPosition, *navMeshPath)) {
            const auto& corners = navMeshPath->Corners();
            if (corners.size() >= 2) {
                // Corner 0 is where the path begins. The last corner is never passed over, so
                // there is always one to steer at.
                std::size_t i = 1;
                while (i + 1 < corners.size() && HorizontalDistance(corners[i], actor->GetPosition()) < kOnCorner) ++i;
                next = corners[i];
            }
            // A path that stops short of the point is still walked, but reported as not found.
            if (!corners.empty()) foundPath = glm::distance(targetPosition, corners.back()) < kSameSpot;
        }
    }
    const glm::vec3 d = next - actor->GetPosition();
    // Full strength from one unit away, then fading: 0.4 units away gives 0.4. At 0.1 or less,
    // canRun turns false.
    const float k = std::clamp(glm::length(d), 0.0f, 1.0f);
    canRun = k > 0.1f;
    actor->SetMoveDirection(SafeNormalize(d) * k);
}

}  // namespace Quillon
