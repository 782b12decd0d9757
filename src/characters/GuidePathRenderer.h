#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshPath.h"

namespace Engine {
class LineRenderer;
}

namespace Lodgecraft {

// A line drawn 0.1 above the ground along the navigation path from `start` to `target`, showing
// the player where to walk. The line renderer's object is its switch: while that object is active
// the path is planned afresh every frame (no path: no line); while it is inactive nothing is done.
class GuidePathRenderer final : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> start;             // editor-set
    Engine::Ref<Engine::GameObject> target;            // editor-set
    Engine::Ref<Engine::LineRenderer> lineRenderer;    // editor-set

    void Update() override;

    void SetStartTargetPos(const glm::vec3& startPos, const glm::vec3& targetPos);
    void EnableLineRenderer(bool isEnabled);

private:
    Engine::NavMeshPath m_Path;
};

}  // namespace Lodgecraft
