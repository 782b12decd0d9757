#pragma once
#include <glm/vec3.hpp>

namespace Engine {
class Scene;
}

namespace Quillon {

// Drops points onto the ground with a physics ray cast straight down (solid colliders on every
// layer, endless), as the steering behaviours measure distances between grounded points.
class GroundProjection {
public:
    GroundProjection() = delete;

    // The hit point of a ray cast down from `lift` above the point, or the point itself when
    // nothing is hit (or the scene has no physics).
    static glm::vec3 Project(Engine::Scene& scene, const glm::vec3& point, float lift);
    // The hit point, if the ray down from `lift` above the point hits; false otherwise.
    static bool Hit(Engine::Scene& scene, const glm::vec3& point, float lift, glm::vec3& hitPoint);
};

}  // namespace Quillon
