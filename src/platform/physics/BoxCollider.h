#pragma once
#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

namespace Engine {

// A box around `Center` (in the object's frame) of `Size`, both scaled by the object's scale.
class BoxCollider final : public Collider {
public:
    glm::vec3 Center() const { return m_Center; }
    void SetCenter(const glm::vec3& center);
    glm::vec3 Size() const { return m_Size; }
    // Negative components count as their magnitude.
    void SetSize(const glm::vec3& size);

    ColliderShape Shape(const glm::vec3& lossyScale) const override;

private:
    glm::vec3 m_Center{0};
    glm::vec3 m_Size{1};
};

}  // namespace Engine
