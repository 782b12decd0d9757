#pragma once
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/SceneSystem.h"
#include "platform/physics/QueryTriggerInteraction.h"
#include "platform/physics/RaycastHit.h"

namespace Engine {

class Scene;
class Collider;
class Rigidbody;

// The scene's physics: colliders, triggers and rigid bodies (Bullet underneath), their contacts
// and the ray, sphere and overlap queries. Add it while building the scene
// (scene.AddSystem<PhysicsWorld>()); the first collider or body enabled without one adds it.
//
// Each physics step: moved transforms are pushed in, pending moves and forces applied, dynamic
// bodies integrated and written back to their transforms, then the contacts of the final poses
// are computed, compared with the previous step's, and dispatched in this order: exits, enters,
// stays (each sorted by the colliders' registration order); triggers and solid contacts alike.
// Each notification goes to every enabled component of the collider's object and of its body's
// object. Contacts need a body on one side, as in common engines: a trigger reports objects with
// a Rigidbody (kinematic counts), solid contacts need a dynamic body. Colliders of one body never
// touch each other. Colliders created or destroyed from a notification take part from the next
// step; a collider destroyed while touching reports no exit (there is nothing left to pass).
//
// Queries see colliders as of the last physics step (and structural changes at once); call
// SyncTransforms() to push transforms moved since.
class PhysicsWorld final : public SceneSystem {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world; added to the scene when it has none (never call this first from inside
    // another system's hook, which is iterating the systems).
    static PhysicsWorld& Of(Scene& scene);

    void OnPhysicsStep(Scene& scene) override;

    // Makes the records of `count` more colliders than are registered now, so that colliders
    // switched on for the first time during play (a room opened, a spot shown) take nothing from
    // the heap for them. For quiet moments (a level load).
    void ReserveColliders(std::size_t count);

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);

    // Layers are 0..31; the matrix is symmetric and starts with every pair colliding. Changes
    // apply from the next step. A layer out of range is refused (logged).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // The nearest hit along the ray within maxDistance, or none. Colliders that contain the
    // origin are not hit. A zero direction hits nothing.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kInfinity, int layerMask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfinity, int layerMask = kAllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // A ball of `radius` swept along the ray: the first collider it touches. Colliders it
    // already overlaps at the origin are not hit.
    std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                         float maxDistance = kInfinity, int layerMask = kAllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Colliders touching or inside the volume, in registration order. The pointers are for use
    // now, not to keep.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask = kAllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::quat& orientation = glm::quat(1, 0, 0, 0),
                                      int layerMask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    bool CheckSphere(const glm::vec3& center, float radius, int layerMask = kAllLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Pushes transforms moved since the last step into the world now.
    void SyncTransforms();

    // Counts, for tests and benchmarks.
    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;
    std::size_t ContactCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Engine
