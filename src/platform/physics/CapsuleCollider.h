#pragma once
#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

namespace Engine {

// A capsule around `Center`, `Height` long from cap to cap (caps included) along `Direction`
// (0 X, 1 Y, 2 Z; Y by default). A height below twice the radius makes it a ball. The radius is
// scaled by the larger of the two other axes of the object's scale, the height by its own axis.
class CapsuleCollider final : public Collider {
public:
    glm::vec3 Center() const { return m_Center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);
    float Height() const { return m_Height; }
    void SetHeight(float height);
    int Direction() const { return m_Direction; }
    // Values other than 0, 1, 2 are refused (logged).
    void SetDirection(int direction);

    ColliderShape Shape(const glm::vec3& lossyScale) const override;

private:
    glm::vec3 m_Center{0};
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
};

}  // namespace Engine
