#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class Transform;
}

namespace Lodgecraft {

// One marker of a following line: trails its leader `spacing` units behind, in the leader's frame.
class FollowingPointController : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> leader;
    float spacing = 2.0f;
    glm::vec3 previousLeaderPos{0};

    void Init(Engine::Transform& leaderTransform, float pointSpacing, float smoothTime);
    void FixedUpdate() override;
};

}  // namespace Lodgecraft
