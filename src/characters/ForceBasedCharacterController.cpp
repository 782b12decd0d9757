/*
 * Drives a separate physics body and lets the visible character follow it through a constraint.
 * Awake splits the two apart, SetMoveDirection stores a request, and LateUpdate turns it into body
 * moves that the next physics step carries out. The pending flags bridge frames and physics steps:
 * set in LateUpdate, cleared in FixedUpdate, and also by a teleport.
 */
#include "characters/ForceBasedCharacterController.h"

#include <glm/geometric.hpp>

#include "platform/anim/ParentConstraint.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Quillon {

void ForceBasedCharacterController::Awake() {
    Engine::Rigidbody* body = rb.Get();
    if (!body) {
        Engine::Log::Error("ForceBasedCharacterController on '{}' has no body: set rb to the character's Rigidbody",
                           gameObject().Name());
        return;
    }
    Engine::GameObject& bodyObject = body->gameObject();
    // The visible object follows the body, so with both on one object it would be constrained to
    // itself.
    if (&bodyObject == &gameObject()) {
        Engine::Log::Error("ForceBasedCharacterController on '{}': the body must be on its own object, not the visible one",
                           gameObject().Name());
        return;
    }
    // As a child, the body would be carried along by the very character that follows it.
    bodyObject.transform().SetParent(transform().Parent(), true);
    bodyObject.AddComponent<Link>().Controller = this;
    bodyObject.SetName(gameObject().Name() + "_" + bodyObject.Name());
    auto& constraint = gameObject().AddComponent<Engine::ParentConstraint>();
    constraint.AddSource(Engine::ConstraintSource{Engine::Ref<Engine::Transform>(&bodyObject.transform()), 1});
    constraint.SetWeight(1);
    // Set only once the setup has succeeded; ApplyEnabled takes a null here as nothing to switch.
    m_Constraint = &constraint;
}

void ForceBasedCharacterController::SetRb(Engine::Rigidbody* body) { rb = body; }

void ForceBasedCharacterController::OnEnable() { ApplyEnabled(true); }
void ForceBasedCharacterController::OnDisable() { ApplyEnabled(false); }

void ForceBasedCharacterController::ApplyEnabled(bool enabled) {
    Engine::ParentConstraint* constraint = m_Constraint.Get();
    if (!constraint) return;
    constraint->SetConstraintActive(enabled);
    if (Engine::Rigidbody* body = rb.Get()) {
        if (auto* collider = body->GetComponent<Engine::Collider>()) collider->SetEnabled(enabled);
        body->SetIsKinematic(!enabled);
    }
}

// The body's object is no longer a child, so it has to be destroyed separately.
void ForceBasedCharacterController::OnDestroy() {
    if (Engine::Rigidbody* body = rb.Get()) scene().Destroy(&body->gameObject());
}

// A request of (3, 5, 4) is stored as (3, 0, 4).
void ForceBasedCharacterController::SetMoveDirection(const glm::vec3& moveVector) {
    targetXZVelocity = Engine::Math::ProjectOnPlane(moveVector, glm::vec3(0, 1, 0));
}

void ForceBasedCharacterController::FixedUpdate() {
    // This physics step carries out what was given to the body.
    m_MovePending = false;
    m_RotationPending = false;
}

void ForceBasedCharacterController::LateUpdate() {
    Engine::Rigidbody* body = rb.Get();
    if (!body) return;
    const float dt = scene().GetTime().DeltaTime();
    const glm::vec3 v = targetXZVelocity;
    const float length = glm::length(v);
    if (length > 0.01f) {
        const glm::vec3 direction = v / length;
        if (OnGround()) {
            // Continues from the target not yet carried out. At speed 10, two frames of 0.01 s
            // before one physics step ask for 0.1 + 0.1 = 0.2; starting from the body's position
            // each time would lose the first 0.1.
            const glm::vec3 from = m_MovePending ? m_PendingPosition : body->Position();
            m_PendingPosition = from + direction * speed * dt;
            m_MovePending = true;
            body->MovePosition(m_PendingPosition);
        }
        const glm::quat from = m_RotationPending ? m_PendingRotation : body->Rotation();
        // At 360 degrees per second, a frame of 0.02 s turns the body by at most 7.2 degrees.
        m_PendingRotation = Engine::Math::RotateTowards(from, Engine::Math::LookRotation(direction), rotationSpeed * dt);
        m_RotationPending = true;
        body->MoveRotation(m_PendingRotation);
    }
    // Done every frame, moving or not, so that spin picked up from collisions does not turn the
    // character.
    body->SetAngularVelocity(glm::vec3(0));
}

void ForceBasedCharacterController::TeleportTo(const glm::vec3& destination, const glm::quat& rotation) {
    Engine::Rigidbody* body = rb.Get();
    if (!body) return;
    body->SetPosition(destination);
    body->SetRotation(rotation);
    // A move handed over earlier would drag the body back at the next step.
    if (m_MovePending) body->MovePosition(destination);
    if (m_RotationPending) body->MoveRotation(rotation);
    m_MovePending = false;
    m_RotationPending = false;
}

// A rotation looking straight up or down has no flat direction and is ignored. A pending turn is
// replaced by the new one, which would otherwise be undone at the next step.
void ForceBasedCharacterController::SetRotation(const glm::quat& rotation) {
    Engine::Rigidbody* body = rb.Get();
    if (!body) return;
    glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    forward.y = 0;
    if (glm::dot(forward, forward) < 1e-12f) return;
    const glm::quat look = Engine::Math::LookRotation(forward);
    body->SetRotation(look);
    if (m_RotationPending) body->MoveRotation(look);
    m_RotationPending = false;
}

// The ball's lowest point starts 0.1 above the character's position and ends 0.1 below it, so
// small gaps still count as ground. Without a physics world the answer is false, and the character
// turns but does not walk.
bool ForceBasedCharacterController::OnGround() const {
    auto* world = scene().GetSystem<Engine::PhysicsWorld>();
    if (!world) return false;
    const glm::vec3 up = transform().Up();
    return world->SphereCast(transform().Position() + 0.3f * up, 0.2f, -up, 0.2f).has_value();
}

}  // namespace Quillon
