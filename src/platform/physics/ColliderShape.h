#pragma once
#include <glm/vec3.hpp>

namespace Engine {

// The primitive a collider stands for, already scaled by its transform's lossy scale, in the
// frame of its game object (rotation not applied). The physics world builds its shapes from it.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 center{0};          // scaled centre in the object's frame
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float halfHeight = 0;         // capsule: half the distance between the centres of its caps
    int axis = 1;                 // capsule: 0 X, 1 Y, 2 Z

    // The smallest half size: what a body may move in one step without risking a pass-through.
    float MinHalfSize() const;
};

}  // namespace Engine
