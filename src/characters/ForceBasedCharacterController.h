#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class ParentConstraint;
class Rigidbody;
}  // namespace Engine

namespace Quillon {

// Walks a character by moving a physics body over the ground at constant speed and turning it
// towards the movement; the visible character (this component's object) follows the body through
// a parent constraint. At creation the body's object leaves the character (it becomes a sibling,
// named "<character>_<body>") and gets a Link back to this controller. While enabled the body is
// dynamic with its collider on; while disabled it is kinematic with its collider off.
//
// Every frame (after every Update, so a direction given this frame is walked this frame): when on
// the ground and the requested horizontal movement is longer than 0.01, the body is moved by
// speed × frame time along it, whatever its length; it turns towards it by at most rotationSpeed ×
// frame time degrees, on the ground or not. Frames without a physics step in between add up, so
// the walking speed is exact at any frame rate; walls stop the body.
class ForceBasedCharacterController final : public Engine::Component {
public:
    // The marker on the body's object that leads back to its controller.
    class Link final : public Engine::Component {
    public:
        Engine::Ref<ForceBasedCharacterController> Controller;
        bool WantsFrameCalls() const override { return false; }
    };

    Engine::Ref<Engine::Rigidbody> rb;  // editor-set: the body that actually moves
    float speed = 10;                   // units per second
    float rotationSpeed = 360;          // degrees per second

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    Engine::Rigidbody* Rb() const { return rb.Get(); }
    void SetRb(Engine::Rigidbody* body);
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }

    // The requested movement, its vertical part removed.
    void SetMoveDirection(const glm::vec3& moveVector);
    glm::vec3 TargetXZVelocity() const { return targetXZVelocity; }
    // Puts the body there now, cancelling a move not yet carried out.
    void TeleportTo(const glm::vec3& destination, const glm::quat& rotation);
    // The body looks along the rotation's forward laid flat, world up kept up.
    void SetRotation(const glm::quat& rotation);
    // A ball of radius 0.2 cast down from 0.3 above the character finds ground within 0.2.
    bool OnGround() const;

private:
    void ApplyEnabled(bool enabled);

    glm::vec3 targetXZVelocity{0};
    Engine::Ref<Engine::ParentConstraint> m_Constraint;
    // A move given to the body that no physics step has carried out yet.
    bool m_MovePending = false;
    glm::vec3 m_PendingPosition{0};
    bool m_RotationPending = false;
    glm::quat m_PendingRotation{1, 0, 0, 0};
};

}  // namespace Quillon
