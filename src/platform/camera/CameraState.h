#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// What a camera shows: where it stands, where it looks and how wide (vertical, degrees).
struct CameraState {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;

    // a → b by t in 0..1: positions and fields of view straight, rotations along the shorter arc.
    static CameraState Blend(const CameraState& a, const CameraState& b, float t);
};

}  // namespace Engine
