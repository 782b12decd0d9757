#pragma once
#include <glm/vec3.hpp>

namespace Engine {

// One point where two colliders touch, seen from the receiver of the notification.
struct ContactPoint {
    glm::vec3 point{0};   // world position, between the two surfaces
    glm::vec3 normal{0};  // unit, from the other collider towards this one
    float separation = 0; // negative while they overlap
};

}  // namespace Engine
