#pragma once
#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

namespace Engine {

// A ball around `Center`; its radius is scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    glm::vec3 Center() const { return m_Center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return m_Radius; }
    // A negative radius counts as its magnitude.
    void SetRadius(float radius);

    ColliderShape Shape(const glm::vec3& lossyScale) const override;

private:
    glm::vec3 m_Center{0};
    float m_Radius = 0.5f;
};

}  // namespace Engine
