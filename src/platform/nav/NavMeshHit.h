#pragma once
#include <limits>

#include <glm/vec3.hpp>

namespace Engine {

// Result of NavMeshSystem::SamplePosition and Raycast.
struct NavMeshHit {
    glm::vec3 position{0};  // the point found on the mesh (or where a ray stopped)
    glm::vec3 normal{0};    // Raycast: the horizontal normal of the boundary edge hit
    float distance = std::numeric_limits<float>::infinity();
    bool hit = false;
};

}  // namespace Engine
