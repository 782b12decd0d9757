#include "characters/FollowingPointController.h"

#include <glm/geometric.hpp>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Lodgecraft {

void FollowingPointController::Init(Engine::Transform& leaderTransform, float pointSpacing, float) {
    leader = &leaderTransform;
    spacing = pointSpacing;
    transform().SetPosition(leaderTransform.TransformPoint(glm::vec3(0, 0, -spacing)));
}

void FollowingPointController::FixedUpdate() {
    Engine::Transform* l = leader.Get();
    if (!l) return;
    const glm::vec3 goal = l->TransformPoint(glm::vec3(0, 0, -spacing));
    const glm::vec3 now = l->Position();
    const float step = glm::length(now - previousLeaderPos);
    transform().SetPosition(Engine::Math::MoveTowards(transform().Position(), goal, 1.5f * step));
    if (step > 0.1f) transform().SetRotation(Engine::Math::LookRotation(now - previousLeaderPos, glm::vec3(0, 1, 0)));
    previousLeaderPos = now;
}

}  // namespace Lodgecraft
