/*
 * Keeps the capsule's unscaled measures and turns them into a scaled shape on request; each
 * accepted change is stored before ShapeChanged is called.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/core/Log.h"

namespace Engine {

void CapsuleCollider::SetCenter(const glm::vec3& center) {
    m_Center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    m_Radius = std::abs(radius);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_Height = std::abs(height);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Shape indexes vectors with this value, so a bad one is logged and the old axis stays.
    if (direction < 0 || direction > 2) {
        Log::Error("CapsuleCollider direction {} on '{}': use 0 (X), 1 (Y) or 2 (Z)", direction, name());
        return;
    }
    m_Direction = direction;
    ShapeChanged();
}

ColliderShape CapsuleCollider::Shape(const glm::vec3& lossyScale) const {
    const glm::vec3 s = glm::abs(lossyScale);
    const int a = m_Direction, u = (a + 1) % 3, v = (a + 2) % 3;
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.axis = a;
    shape.center = m_Center * lossyScale;
    shape.radius = m_Radius * std::max(s[u], s[v]);
    // The height includes both round ends: height 2 and radius 0.5 leave 0.5 here. A radius above
    // half the height leaves 0, a sphere.
    shape.halfHeight = std::max(0.0f, 0.5f * m_Height * s[a] - shape.radius);
    return shape;
}

}  // namespace Engine
