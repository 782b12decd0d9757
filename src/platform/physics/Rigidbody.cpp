/*
 * Holds a body's settings, velocities, pending forces and pending moves, and mirrors part of them
 * onto a Bullet body while one exists. Mass and the kinematic flag mark the entry for a rebuild,
 * while gravity, drag and constraints are applied to it at once. Reads prefer the live body and
 * fall back to the stored fields or the transform. Forces and moves only collect here until the
 * world's step, and m_Entry and its body are tested separately because either may be null.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

namespace Engine {

using detail::ToBt;
using detail::ToGlm;

void Rigidbody::OnEnable() {
    m_World = &PhysicsWorld::Of(scene());
    m_World->m_Impl->Register(*this);
}

void Rigidbody::OnDisable() {
    if (m_World && m_Entry) m_World->m_Impl->Unregister(*this);
}

void Rigidbody::PropertiesChanged() {
    if (m_World && m_Entry) m_World->m_Impl->MarkDirty(m_Entry);
}

void Rigidbody::FlagsChanged() {
    if (m_World && m_Entry) m_World->m_Impl->ApplyFlags(*m_Entry);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (m_IsKinematic == kinematic) return;
    // The velocity fields serve while no body exists, so the live values are copied out before the
    // rebuild is requested.
    if (m_Entry && m_Entry->body && !m_Entry->kinematic) {
        m_Velocity = ToGlm(m_Entry->body->getLinearVelocity());
        m_AngularVelocity = ToGlm(m_Entry->body->getAngularVelocity());
    }
    m_IsKinematic = kinematic;
    PropertiesChanged();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    m_UseGravity = useGravity;
    FlagsChanged();
}

void Rigidbody::SetMass(float mass) {
    // Clamped before the comparison, so setting 0 twice asks for only one rebuild.
    const float m = std::max(mass, 1e-7f);
    if (m == m_Mass) return;
    m_Mass = m;
    PropertiesChanged();
}

void Rigidbody::SetDrag(float drag) {
    m_Drag = std::max(drag, 0.0f);
    FlagsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    m_AngularDrag = std::max(drag, 0.0f);
    FlagsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    m_Constraints = constraints;
    FlagsChanged();
}

glm::vec3 Rigidbody::Velocity() const {
    if (m_Entry && m_Entry->body) return ToGlm(m_Entry->body->getLinearVelocity());
    return m_Velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (m_IsKinematic) return;
    m_Velocity = velocity;
    // The entry's flag tells how the body stands now and may differ from m_IsKinematic until the
    // rebuild; meanwhile only the field takes the velocity.
    if (m_Entry && m_Entry->body && !m_Entry->kinematic) {
        // The factor removes locked axes: with (1, 0, 1), a velocity of (3, 4, 0) reaches Bullet
        // as (3, 0, 0), though the field keeps the 4.
        m_Entry->body->setLinearVelocity(ToBt(velocity) * m_Entry->body->getLinearFactor());
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (m_Entry && m_Entry->body) return ToGlm(m_Entry->body->getAngularVelocity());
    return m_AngularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    if (m_IsKinematic) return;
    m_AngularVelocity = angularVelocity;
    if (m_Entry && m_Entry->body && !m_Entry->kinematic) {
        m_Entry->body->setAngularVelocity(ToBt(angularVelocity) * m_Entry->body->getAngularFactor());
    }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (m_IsKinematic) return;
    // Each mode has its own sum because neither mass nor step length is applied here; two forces
    // of 10 before a step add up to 20.
    switch (mode) {
        case ForceMode::Force: m_Force += force; break;
        case ForceMode::Acceleration: m_Acceleration += force; break;
        case ForceMode::Impulse: m_Impulse += force; break;
        case ForceMode::VelocityChange: m_VelocityChange += force; break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (m_IsKinematic) return;
    switch (mode) {
        case ForceMode::Force: m_Torque += torque; break;
        case ForceMode::Acceleration: m_AngularAcceleration += torque; break;
        case ForceMode::Impulse: m_AngularImpulse += torque; break;
        case ForceMode::VelocityChange: m_AngularVelocityChange += torque; break;
    }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm starts at the body's origin: a force (0, 3, 0) applied 2 along x from it gives
    // the torque (0, 0, 6).
    AddTorque(glm::cross(position - Position(), force), mode);
}

// Being optional, a move to the world origin stays distinct from no move at all.
void Rigidbody::MovePosition(const glm::vec3& position) { m_MovePosition = position; }
void Rigidbody::MoveRotation(const glm::quat& rotation) { m_MoveRotation = rotation; }

glm::vec3 Rigidbody::Position() const {
    if (m_Entry && m_Entry->body) return ToGlm(m_Entry->body->getWorldTransform().getOrigin());
    return transform().Position();
}

glm::quat Rigidbody::Rotation() const {
    if (m_Entry && m_Entry->body) return ToGlm(m_Entry->body->getWorldTransform().getRotation());
    return transform().Rotation();
}

void Rigidbody::SetPosition(const glm::vec3& position) {
    // The transform goes first, since lastWorld is read back from it below and must match the new
    // pose.
    transform().SetPosition(position);
    if (m_Entry && m_Entry->body) {
        btTransform pose = m_Entry->body->getWorldTransform();
        pose.setOrigin(ToBt(position));
        m_Entry->body->setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the gap between its interpolation pose
        // and its current one, so a teleport sets both.
        m_Entry->body->setInterpolationWorldTransform(pose);
        m_Entry->lastWorld = transform().LocalToWorldMatrix();
        // Refreshes the broadphase box now, without waiting for a step; a body outside the world
        // has no box to refresh.
        if (m_Entry->inWorld) m_World->m_Impl->world.updateSingleAabb(m_Entry->body.get());
    }
}

void Rigidbody::SetRotation(const glm::quat& rotation) {
    // Bullet expects a unit quaternion; glm turns one of zero length into the identity.
    const glm::quat r = glm::normalize(rotation);
    transform().SetRotation(r);
    if (m_Entry && m_Entry->body) {
        btTransform pose = m_Entry->body->getWorldTransform();
        pose.setRotation(ToBt(r));
        m_Entry->body->setWorldTransform(pose);
        m_Entry->body->setInterpolationWorldTransform(pose);
        m_Entry->lastWorld = transform().LocalToWorldMatrix();
        if (m_Entry->inWorld) m_World->m_Impl->world.updateSingleAabb(m_Entry->body.get());
    }
}

}  // namespace Engine
