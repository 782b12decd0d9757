#pragma once
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace Engine {

namespace detail {
struct BodyEntry;
}

// Puts its object under the physics world's control. The colliders on its object and below it
// (down to another Rigidbody) move with it. Dynamic bodies are integrated every physics step and
// their pose is written back to the transform; kinematic bodies go only where they are moved.
// Moving the transform directly teleports the body at the next step. The centre of mass is the
// object's origin. Bodies never sleep.
class Rigidbody final : public Component {
public:
    bool WantsFrameCalls() const override { return false; }

    bool IsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    float Mass() const { return m_Mass; }
    // Held to at least 1e-7 kg.
    void SetMass(float mass);
    // Linear and angular drag: the velocity decays as exp(-drag * t). Negative counts as 0.
    float Drag() const { return m_Drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints Constraints() const { return m_Constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // World velocity in metres per second; angular in radians per second about world axes.
    // Setting either does nothing on a kinematic body (its velocity follows its moves).
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);

    // Accumulated and applied at the next physics step; ignored on kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Carried out by the next physics step. A kinematic body travels there with the matching
    // velocity (pushing dynamic bodies); a dynamic one slides there, stopped by static and
    // kinematic solids on the way. A later call before the step replaces an earlier one.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    // The body's pose in the physics world (its transform's until it is registered).
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // Teleport: the body and its transform go there now.
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    void OnEnable() override;
    void OnDisable() override;
    void PropertiesChanged();  // rebuilt at the next step
    void FlagsChanged();       // applied to the live body now

    PhysicsWorld* m_World = nullptr;
    detail::BodyEntry* m_Entry = nullptr;

    bool m_IsKinematic = false;
    bool m_UseGravity = true;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    RigidbodyConstraints m_Constraints = RigidbodyConstraints::None;

    // Kept here while no physics body exists.
    glm::vec3 m_Velocity{0};
    glm::vec3 m_AngularVelocity{0};

    // Pending until the next step.
    glm::vec3 m_Force{0}, m_Acceleration{0}, m_Impulse{0}, m_VelocityChange{0};
    glm::vec3 m_Torque{0}, m_AngularAcceleration{0}, m_AngularImpulse{0}, m_AngularVelocityChange{0};
    std::optional<glm::vec3> m_MovePosition;
    std::optional<glm::quat> m_MoveRotation;
};

}  // namespace Engine
