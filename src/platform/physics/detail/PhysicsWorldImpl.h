#pragma once
// Private to src/platform/physics: the Bullet side of the physics world.
#include <cstdint>
#include <memory>
#include "platform/core/PoolMap.h"
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/ContactPoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/AwakeOnlyWorld.h"
#include "platform/physics/detail/ShapeMath.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

namespace detail {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// A Bullet shape for a collider's primitive (degenerate sizes are held to a small minimum).
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape);

// What a Bullet collision object's user pointer points at.
enum class OwnerKind : std::uint8_t { Collider, Body };
struct Owner {
    explicit Owner(OwnerKind k) : kind(k) {}
    OwnerKind kind;
    // Whether a component that would hear of this side's solid contacts has an OnCollision call,
    // as of the scene's component serial `listenSerial`.
    std::uint64_t listenSerial = ~std::uint64_t{0};
    bool listens = true;
};

struct BodyEntry;

// One registered collider. Outlives its component until the next flush (collider == null then).
struct ColliderEntry : Owner {
    ColliderEntry() : Owner(OwnerKind::Collider) {}
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's, valid while collider is set
    Ref<Collider> ref;
    std::uint32_t id = 0;
    BodyEntry* body = nullptr;         // attached body, null when static
    BodyEntry* pendingBody = nullptr;  // resolved during a flush
    ColliderShape shape;
    bool isTrigger = false;
    int layer = 0;
    std::uint32_t layerBit = 1;
    std::uint32_t collideMask = ~0u;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // its own object: static colliders and all triggers
    int childIndex = -1;                        // in the body's compound, for solid attached colliders
    bool sameObjectAsBody = false;
    bool dirty = false;
    bool warnedLayer = false;
    glm::mat4 lastWorld{0};
    glm::vec3 lastScale{0};
    const Transform* lastParent = nullptr;
    // The transform's pose changes and the layer changes when the pose was last compared: while
    // both stand, nothing above is looked at (a collider that never moves costs a comparison).
    std::uint64_t seenPoseChanges = ~std::uint64_t{0};
    std::uint64_t seenLayerChanges = ~std::uint64_t{0};
    bool queued = false;                  // on this sync's list of moved colliders
    ColliderEntry* nextOnTransform = nullptr;  // the other colliders of the same transform
};

// One registered rigid body: a compound of its solid colliders.
struct BodyEntry : Owner {
    BodyEntry() : Owner(OwnerKind::Body) {}
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    std::uint32_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> members;   // every collider attached
    std::vector<ColliderEntry*> children;  // the solid ones, in compound order
    bool kinematic = false;
    bool inWorld = false;
    bool dirty = false;
    bool moved = false;  // a kinematic move this step
    std::uint32_t layerBits = 0;
    std::uint32_t collideMask = 0;
    float minHalfSize = 0;
    glm::mat4 lastWorld{0};
    btTransform preTransform = btTransform::getIdentity();
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
};

// A pair of colliders in contact after the last step, keyed by their ids (lower first).
struct PairState {
    Ref<Collider> lo, hi;
    Ref<Rigidbody> loBody, hiBody;
    bool trigger = false;
    bool announced = false;  // its enter notification went out
};

struct ContactEvent {
    enum class Phase : std::uint8_t { Exit, Enter, Stay };
    Phase phase = Phase::Stay;
    bool trigger = false;
    std::uint64_t key = 0;
    Ref<Collider> lo, hi;
    Ref<Rigidbody> loBody, hiBody;
    // Its points, as the lower collider sees them: a range of the step's shared point list.
    std::uint32_t firstPoint = 0, pointCount = 0;
    glm::vec3 relativeVelocity{0};     // hi's velocity minus lo's
    glm::vec3 impulse{0};              // on lo
};

struct RawPoint {
    btVector3 onLo, onHi, normalTowardLo;
    float distance;
};

// A pair found touching in this step. Kept in a list that is reused from step to step, so each
// keeps its point buffer.
struct StepContact {
    std::uint64_t key = 0;
    ColliderEntry* lo = nullptr;
    ColliderEntry* hi = nullptr;
    bool trigger = false;
    std::vector<RawPoint> points;
};

struct RayCandidate {
    ColliderEntry* entry;
    ShapeHit hit;
};

}  // namespace detail

struct PhysicsWorld::Impl {
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    };

    Impl();
    ~Impl();

    // Registration (from the components).
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void MarkDirty(detail::ColliderEntry* entry);
    void MarkDirty(detail::BodyEntry* entry);
    // Ends every contact of a collider now; exits go out at the next step.
    void EndContacts(std::uint32_t colliderId);
    void ApplyFlags(detail::BodyEntry& entry);

    // The step.
    // Whether contacts of this collision object as a solid would be heard (an OnCollision call on
    // an object notified of them); triggers always count.
    bool HearsSolidContacts(btCollisionObject* object);
    void Step(Scene& scene, float dt);
    void Sync();
    void SyncColliderPoses(bool attachedOnly);
    void SyncColliderPose(detail::ColliderEntry& entry);
    void Flush();
    void PrepareBodies(float dt, bool& anyDynamic);
    void GuardTunnelling();
    void PullBodies();
    void Detect(bool stepped);
    void Dispatch();
    // The step's record of a touching pair, made on first sight; null for pairs that never meet.
    detail::StepContact* TouchingPair(detail::ColliderEntry* a, detail::ColliderEntry* b);

    // Helpers.
    detail::BodyEntry* ResolveBody(Collider& collider) const;
    void RefreshColliderData(detail::ColliderEntry& entry);
    void AddStandalone(detail::ColliderEntry& entry);
    void RemoveStandalone(detail::ColliderEntry& entry);
    void RebuildBody(detail::BodyEntry& entry);
    void RemoveBodyFromWorld(detail::BodyEntry& entry);
    btTransform ColliderPose(const detail::ColliderEntry& entry) const;
    btTransform EntryWorldPose(const detail::ColliderEntry& entry) const;
    detail::WorldShape WorldShapeOf(const detail::ColliderEntry& entry) const;
    detail::ColliderEntry* EntryAt(const btCollisionObject* object, int childIndex) const;
    int LayerOf(detail::ColliderEntry& entry);
    bool PairAllowed(const detail::Owner* a, const detail::Owner* b) const;
    bool Blocks(const detail::ColliderEntry& mover, const detail::ColliderEntry& other) const;
    // Sweeps the body's solid colliders from `from` to `to` against static and kinematic solids.
    bool SweepBody(const detail::BodyEntry& body, const btTransform& from, const btTransform& to, float& fraction,
                   btVector3& normal) const;
    btVector3 SlideBody(const detail::BodyEntry& body, const btTransform& start, const btVector3& delta) const;
    btVector3 VelocityAt(const detail::ColliderEntry& entry, const btVector3& point) const;
    bool QueryAccepts(const detail::ColliderEntry& entry, int layerMask, QueryTriggerInteraction triggers) const;
    void RayQuery(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float inflate, int layerMask,
                  QueryTriggerInteraction triggers, bool all, std::vector<RaycastHit>& out);
    std::vector<detail::ColliderEntry*> SphereOverlap(const glm::vec3& center, float radius, int layerMask,
                                                      QueryTriggerInteraction triggers, bool firstOnly);

    // Bullet. Declared in dependency order; the destructor empties the world first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    detail::AwakeOnlyWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btEmptyShape emptyShape;

    std::vector<std::unique_ptr<detail::ColliderEntry>> colliders;
    std::vector<std::unique_ptr<detail::BodyEntry>> bodies;
    // Emptied entries of colliders switched off, reused by the next ones switched on: a collider
    // switched on again does not reach the heap for its entry. Reserved at construction.
    std::vector<std::unique_ptr<detail::ColliderEntry>> spareColliders;
    mutable std::vector<Rigidbody*> resolveScratch;  // ResolveBody's components of one object
    // The scene the colliders live in, and the layer changes at the last full look: a sync looks
    // only at colliders whose transform moved, in collider order.
    Scene* scene = nullptr;
    std::uint64_t scannedLayerChanges = ~std::uint64_t{0};
    std::vector<detail::ColliderEntry*> movedScratch;
    std::vector<detail::ColliderEntry*> dirtyColliders;
    std::vector<detail::BodyEntry*> dirtyBodies;
    std::vector<detail::ColliderEntry*> flushColliders;  // what the running flush walks
    std::vector<detail::BodyEntry*> flushBodies;
    bool structureDirty = false;
    bool flushing = false;
    bool matrixChanged = false;
    std::uint32_t nextId = 1;
    std::uint32_t layerMasks[kLayerCount];

    // Contacts come and go every step: their maps take nodes from a pool that keeps freed ones, and
    // the step's lists keep their capacity, so a steady step allocates nothing.
    Engine::pool::Resource pool;
    Engine::pool::UnorderedMap<std::uint64_t, detail::PairState> contacts{&pool};
    std::vector<detail::StepContact> current;  // the first currentCount are this step's
    std::size_t currentCount = 0;
    Engine::pool::UnorderedMap<std::uint64_t, std::uint32_t> currentIndex{&pool};
    Engine::pool::UnorderedMap<std::uint64_t, btVector3> impulses{&pool};
    // The first collider of each watched transform (the others chained from it); pooled, so a
    // collider switched off and on again does not reach the heap here.
    Engine::pool::UnorderedMap<const Transform*, detail::ColliderEntry*> byTransform{&pool};
    std::vector<detail::ContactEvent> queuedExits;
    std::vector<detail::ContactEvent> events;
    std::vector<ContactPoint> eventPoints;
    // What Dispatch walks: swapped with events and eventPoints, so notifications may queue more.
    std::vector<detail::ContactEvent> dispatchEvents;
    std::vector<ContactPoint> dispatchPoints;
    std::vector<Ref<Component>> recipients;
    Collision collision;
    // Scratch lists of the ray queries (queries never nest).
    std::vector<detail::RayCandidate> rayCandidates;
    std::vector<RaycastHit> rayHits;
    bool inStep = false;
    bool dispatching = false;
};

}  // namespace Engine
