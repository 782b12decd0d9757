#pragma once
#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/ColliderShape.h"

namespace Engine {

class Rigidbody;
namespace detail {
struct ColliderEntry;
}

// A solid volume or a trigger in the scene's physics world. It takes part while it is enabled and
// its object active; switching it off ends its contacts (exit notifications at the next physics
// step), switching it on reports its overlaps anew. It belongs to the nearest Rigidbody on its own
// object or above it (attachedRigidbody); without one it is static. Its layer is its object's.
// Changes to its shape and flags take effect at the next physics step or query.
class Collider : public Component {
public:
    bool WantsFrameCalls() const override { return false; }

    bool IsTrigger() const { return m_IsTrigger; }
    // Changing it while registered ends the collider's contacts, as switching it off would.
    void SetIsTrigger(bool isTrigger);

    // The body this collider moves with, or null when it is static.
    Rigidbody* AttachedRigidbody() const;
    // World-space box around the collider at its transform's current pose.
    Bounds GetBounds() const;
    int Layer() const;

    // The primitive, scaled by the given lossy scale.
    virtual ColliderShape Shape(const glm::vec3& lossyScale) const = 0;

protected:
    // Subclasses call it when a shape field changes.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    void OnEnable() override;
    void OnDisable() override;

    PhysicsWorld* m_World = nullptr;
    detail::ColliderEntry* m_Entry = nullptr;
    bool m_IsTrigger = false;
};

}  // namespace Engine
