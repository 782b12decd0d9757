#pragma once
#include <glm/vec3.hpp>

namespace Engine {
class Scene;
class Transform;
}  // namespace Engine

namespace Lodgecraft {
class CircleProgressUI;
}

namespace Lodgecraft::Content {

// A progress circle lying flat on the floor: a world-space canvas with a faint track ring and the
// radially filled ring the caller drives, faded in and out by its visibility controller (hidden at
// start). Nothing on it takes the pointer.
class ProgressCirclePrefab {
public:
    // `radius` in metres; `localPosition` a little above the floor it lies on.
    static Lodgecraft::CircleProgressUI& Build(Engine::Scene& scene, Engine::Transform& parent, const glm::vec3& localPosition,
                                               float radius);
};

}  // namespace Lodgecraft::Content
