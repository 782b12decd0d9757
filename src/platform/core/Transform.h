#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace Engine {

// Position, rotation and scale of a game object, relative to its parent. World values are cached
// and recomputed on demand after a change anywhere above. Y is up, +Z forward, +X right.
class Transform final : public Component {
public:
    bool WantsFrameCalls() const override { return false; }

    glm::vec3 LocalPosition() const { return m_LocalPosition; }
    glm::quat LocalRotation() const { return m_LocalRotation; }
    glm::vec3 LocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    // Read very often (agents, triggers, followers): the cached case stays inline.
    glm::vec3 Position() const {
        if (!(m_Valid & kPosition)) UpdatePosition();
        return glm::vec3(m_World[3]);
    }
    glm::quat Rotation() const {
        if (!(m_Valid & kRotation)) UpdateRotation();
        return m_WorldRotation;
    }
    // Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    void SetForward(const glm::vec3& forward);
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& up = glm::vec3(0, 1, 0));
    void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(const glm::quat& localDelta) { SetLocalRotation(m_LocalRotation * localDelta); }

    const glm::mat4& LocalToWorldMatrix() const;
    // Moves on whenever the world pose may have changed since it was last read (this transform,
    // one above it or its parent changed): a cache of world poses compares it instead of the matrix.
    std::uint64_t PoseChanges() const { return m_PoseChanges; }
    // Moves on whenever a component was added to this object or one below it, or an object was
    // moved into or out of this subtree: a cache of what sits below compares it.
    std::uint64_t BelowChanges() const { return m_BelowChanges; }
    // A system that follows world poses (the physics world) watches the transforms it cares
    // about: each change of a watched one is noted on the scene's moved list, so that the system
    // looks at what moved instead of at everything it holds.
    void AddPoseWatcher() { ++m_PoseWatchers; }
    void RemovePoseWatcher() {
        if (m_PoseWatchers > 0) --m_PoseWatchers;
    }
    const glm::mat4& WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    // Directions are rotated only; vectors are rotated and scaled.
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    Transform* Parent() const { return m_Parent; }
    // Re-parents; keeps the world pose when worldPositionStays, else keeps the local values.
    // Refuses a parent inside its own subtree or in another scene (logged).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    // Room for this many children, for a parent that takes children later (items flying through).
    void ReserveChildren(std::size_t count) { m_Children.reserve(count); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_Children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    // The first transform of this name anywhere below (depth first).
    Transform* FindDeep(std::string_view name) const;

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    // Counts a change of what sits below, here and on every transform above.
    void NoteBelowChanged() {
        for (Transform* t = this; t; t = t->m_Parent) ++t->m_BelowChanges;
    }
    void UpdateWorld() const;
    void UpdatePosition() const;
    void UpdateRotation() const;

    // Parts of the world pose that are up to date (m_Valid bits).
    static constexpr std::uint8_t kPosition = 1, kMatrix = 2, kRotation = 4, kScale = 8, kInverse = 16;

    glm::vec3 m_LocalPosition{0};
    glm::quat m_LocalRotation{1, 0, 0, 0};
    glm::vec3 m_LocalScale{1};
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;

    mutable glm::mat4 m_World{1};
    mutable glm::quat m_WorldRotation{1, 0, 0, 0};
    mutable glm::vec3 m_WorldScale{1};
    mutable glm::mat4 m_WorldInverse{1};
    // Dirty: changed and not read since, nor is anything below it (so a change stops here).
    mutable bool m_Dirty = true;
    mutable std::uint8_t m_Valid = 0;
    std::uint64_t m_PoseChanges = 0;
    std::uint64_t m_BelowChanges = 0;
    std::uint32_t m_PoseWatchers = 0;
};

}  // namespace Engine
