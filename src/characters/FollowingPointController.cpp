/*
 * Moves a point towards the place behind its leader, by an amount tied to how far the leader moved
 * since the last physics step. Init must set the leader first; without one, FixedUpdate does
 * nothing.
 */
#include "characters/FollowingPointController.h"

#include <glm/geometric.hpp>

#include "platform/math/Math.h"

namespace Lodgecraft {

void FollowingPointController::Init(Engine::Transform& leaderTransform, float spacingDistance, float smoothTime) {
    leader = &leaderTransform;
    spacing = spacingDistance;
    m_SmoothTime = smoothTime;
    // The leader's present position, so that the first step does not read a jump from the origin.
    previousLeaderPos = leaderTransform.Position();
    transform().SetPositionAndRotation(Goal(), leaderTransform.Rotation());
}

glm::vec3 FollowingPointController::Goal() const {
    const Engine::Transform* l = leader.Get();
    return l ? l->TransformPoint(glm::vec3(0, 0, -spacing)) : transform().Position();
}

void FollowingPointController::FixedUpdate() {
    const Engine::Transform* l = leader.Get();
    if (!l) return;
    const glm::vec3 leaderPos = l->Position();
    const float step = glm::distance(previousLeaderPos, leaderPos);
    // A leader step of 0.2 allows 0.3, so a point that has fallen behind can catch up.
    transform().SetPosition(Engine::Math::MoveTowards(transform().Position(), Goal(), 1.5f * step));
    if (step > 0.1f) {
        glm::vec3 walked = leaderPos - previousLeaderPos;
        walked.y = 0;
        // A purely vertical move leaves no direction to face, so the rotation stays.
        if (glm::dot(walked, walked) > 1e-12f) transform().SetRotation(Engine::Math::LookRotation(walked));
    }
    // Stored last, since both the step length and the walked direction need the old position.
    previousLeaderPos = leaderPos;
}

}  // namespace Lodgecraft
