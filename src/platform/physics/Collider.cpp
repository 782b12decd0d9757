/*
 * Ties a component's time in the scene to an entry in the physics world: enabling registers it,
 * disabling unregisters it. Setters only mark that entry dirty, and the world rebuilds it later.
 * The owning body is read from the entry once that is up to date, while bounds come straight from
 * the transform and so need no flush.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"
#include "platform/physics/detail/ShapeMath.h"

namespace Engine {

void Collider::OnEnable() {
    m_World = &PhysicsWorld::Of(scene());
    m_World->m_Impl->Register(*this);
}

void Collider::OnDisable() {
    if (m_World && m_Entry) m_World->m_Impl->Unregister(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (m_IsTrigger == isTrigger) return;
    m_IsTrigger = isTrigger;
    if (m_World && m_Entry) {
        m_World->m_Impl->EndContacts(m_Entry->id);
        m_World->m_Impl->MarkDirty(m_Entry);
    }
}

void Collider::ShapeChanged() {
    if (m_World && m_Entry) m_World->m_Impl->MarkDirty(m_Entry);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // A dirty entry may still name the former body, so the hierarchy is searched instead until the
    // world has flushed.
    if (m_Entry && !m_Entry->dirty) return m_Entry->body ? m_Entry->body->rb : nullptr;
    // Not resolved yet: the nearest enabled body up the hierarchy.
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        std::vector<Rigidbody*> found;
        t->gameObject().GetComponents(found);
        for (Rigidbody* rb : found) {
            if (rb->Enabled()) return rb;
        }
    }
    return nullptr;
}

int Collider::Layer() const { return gameObject().Layer(); }

Bounds Collider::GetBounds() const {
    const Transform& t = transform();
    const ColliderShape shape = Shape(t.LossyScale());
    const glm::quat r = t.Rotation();
    const detail::WorldShape w = detail::PlaceShape(shape, t.Position() + r * shape.center, r);
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const glm::mat3 m = glm::mat3_cast(r);
            glm::vec3 e(0);
            // Adds up how far each rotated half axis reaches along the world axes. A cube with
            // half extents 0.5 turned 45 degrees about Z gets 0.354 + 0.354 = 0.707 in X and Y.
            for (int i = 0; i < 3; ++i) e += glm::abs(m[i]) * w.halfExtents[i];
            return Bounds{w.center, e};
        }
        case ColliderShape::Kind::Sphere: return Bounds{w.center, glm::vec3(w.radius)};
        case ColliderShape::Kind::Capsule: {
            const glm::vec3 min = glm::min(w.p0, w.p1) - glm::vec3(w.radius);
            const glm::vec3 max = glm::max(w.p0, w.p1) + glm::vec3(w.radius);
            return Bounds::FromMinMax(min, max);
        }
    }
    return Bounds{w.center, glm::vec3(0)};
}

}  // namespace Engine
