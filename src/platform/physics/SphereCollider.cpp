/*
 * Stores a ball in local units and scales it on request.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace Engine {

void SphereCollider::SetCenter(const glm::vec3& center) {
    m_Center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    m_Radius = std::abs(radius);
    ShapeChanged();
}

ColliderShape SphereCollider::Shape(const glm::vec3& lossyScale) const {
    const glm::vec3 s = glm::abs(lossyScale);
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    // The centre keeps the scale's sign, so mirroring flips it; the radius uses magnitudes: 0.5
    // under (-2, 1, 3) becomes 1.5.
    shape.center = m_Center * lossyScale;
    shape.radius = m_Radius * std::max(s.x, std::max(s.y, s.z));
    return shape;
}

}  // namespace Engine
