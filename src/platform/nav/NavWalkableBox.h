#pragma once
#include <glm/vec3.hpp>

#include "platform/nav/NavMeshSource.h"

namespace Engine {

// A solid box (in its object's space, with the object's world transform) whose top is floor:
// floors, platforms, steps.
class NavWalkableBox final : public NavMeshSource {
public:
    glm::vec3 center{0};
    glm::vec3 size{1};

    void CollectGeometry(NavMeshGeometry& geometry) const override;
};

}  // namespace Engine
