#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/ColliderShape.h"

namespace Engine::detail {

// A collider's primitive placed in the world.
struct WorldShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    glm::vec3 center{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 halfExtents{0};  // box
    float radius = 0;          // sphere, capsule
    glm::vec3 p0{0}, p1{0};    // capsule: centres of its caps
};

WorldShape PlaceShape(const ColliderShape& shape, const glm::vec3& center, const glm::quat& rotation);

struct ShapeHit {
    float t = 0;          // along the unit direction
    glm::vec3 normal{0};  // unit, of the surface hit
};

// The first point where a ray (unit direction) meets the shape inflated by `inflate` (the
// radius of a swept ball; 0 for a plain ray). A ray that starts inside hits nothing.
bool RayShape(const glm::vec3& origin, const glm::vec3& dir, const WorldShape& shape, float inflate, float maxT,
              ShapeHit& hit);

// Distance from a point to the shape's surface; negative or zero inside.
float PointDistance(const glm::vec3& p, const WorldShape& shape);

// Closest points between two segments; returns the squared distance.
float SegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                     glm::vec3& c1, glm::vec3& c2);

}  // namespace Engine::detail
