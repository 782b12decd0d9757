#pragma once
#include <glm/vec3.hpp>

namespace Engine {

// A half-line from an origin along a unit direction.
struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
