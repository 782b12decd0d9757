#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace Lodgecraft {

// One marker of a following line: it trails its leader (the line's owner or the point before it)
// at `spacing` units behind the leader's own facing. Every physics step it moves towards that goal
// by at most 1.5 × the distance its leader moved, and faces the way its leader walked when the
// leader moved more than 0.1. So it stands while its leader stands, and because its goal is in its
// leader's frame a chain of points bends along the leader's path. A point whose leader is gone
// stops moving.
class FollowingPointController final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> leader;
    float spacing = 2;
    glm::vec3 previousLeaderPos{0};

    void FixedUpdate() override;

    // Places the point on its goal, facing as its leader faces. The smooth time is kept for the
    // line's callers; the motion does not use it.
    void Init(Engine::Transform& leaderTransform, float spacingDistance, float smoothTime);
    float SmoothTime() const { return m_SmoothTime; }
    // The leader's local (0, 0, −spacing) in world space.
    glm::vec3 Goal() const;

private:
    float m_SmoothTime = 0.1f;
};

}  // namespace Lodgecraft
