#pragma once
#include <glm/vec3.hpp>

#include "platform/nav/NavMeshSource.h"

namespace Engine {

// A solid box (in its object's space, with the object's world transform) that nobody walks through
// or on: walls, furniture. Its footprint is carved out of the floor however low it is, and the
// floor keeps the bake's agent radius away from it.
class NavObstacleBox final : public NavMeshSource {
public:
    glm::vec3 center{0};
    glm::vec3 size{1};

    void CollectGeometry(NavMeshGeometry& geometry) const override;
};

}  // namespace Engine
