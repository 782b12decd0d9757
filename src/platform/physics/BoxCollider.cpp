/*
 * Stores the box unscaled and applies the object's scale when asked for the shape.
 */
#include "platform/physics/BoxCollider.h"

#include <glm/common.hpp>

namespace Engine {

void BoxCollider::SetCenter(const glm::vec3& center) {
    m_Center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    m_Size = glm::abs(size);
    ShapeChanged();
}

ColliderShape BoxCollider::Shape(const glm::vec3& lossyScale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = m_Center * lossyScale;
    // A mirroring scale flips the centre but not this: size 2 at scale -3 gives 3.
    s.halfExtents = glm::abs(m_Size * lossyScale) * 0.5f;
    return s;
}

}  // namespace Engine
