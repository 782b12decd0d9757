/*
 * Finds colliders along a ray or inside a volume, in two phases: Bullet's broadphase picks
 * candidates by bounding box, then RayShape or PointDistance tests each shape exactly. A plain ray
 * is a sphere sweep of radius 0, so the ray and sweep queries share RayQuery, and the two sphere
 * tests share SphereOverlap. OverlapBox differs: it hands a temporary box object to Bullet's
 * contactTest. The three routines call Flush() before they search, filter through QueryAccepts,
 * and break ties or sort by entry id, so results don't depend on the broadphase's visiting order.
 * RayQuery works in buffers kept on Impl, so ray queries on one world must not run at the same
 * time.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

// The ray, sphere and overlap queries of the physics world.
namespace Engine {

using namespace detail;

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                int layerMask, QueryTriggerInteraction triggers) {
    // Borrows the world's buffer to avoid an allocation per ray. RayQuery clears it on entry, and
    // the hit is returned by value because the next query overwrites the buffer.
    std::vector<RaycastHit>& hits = m_Impl->rayHits;
    m_Impl->RayQuery(origin, direction, maxDistance, 0.0f, layerMask, triggers, false, hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    // The list is handed to the caller, so it can't be the shared buffer.
    std::vector<RaycastHit> hits;
    m_Impl->RayQuery(origin, direction, maxDistance, 0.0f, layerMask, triggers, true, hits);
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                   float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // The negated comparison also rejects NaN, which would pass a plain radius < 0 test. Radius 0
    // is allowed and gives the same result as Raycast.
    if (!(radius >= 0) || !std::isfinite(radius)) return std::nullopt;
    std::vector<RaycastHit>& hits = m_Impl->rayHits;
    m_Impl->RayQuery(origin, direction, maxDistance, radius, layerMask, triggers, false, hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    for (ColliderEntry* e : m_Impl->SphereOverlap(center, radius, layerMask, triggers, false)) out.push_back(e->collider);
    return out;
}

bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return !m_Impl->SphereOverlap(center, radius, layerMask, triggers, true).empty();
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& orientation, int layerMask,
                                                QueryTriggerInteraction triggers) {
    Impl& impl = *m_Impl;
    impl.Flush();
    std::vector<Collider*> out;
    // A negative extent describes the same box mirrored: (-1, 2, 3) becomes (1, 2, 3). NaN and
    // infinity survive abs and are caught by the check below.
    const glm::vec3 he = glm::abs(halfExtents);
    if (!std::isfinite(he.x) || !std::isfinite(he.y) || !std::isfinite(he.z) || !std::isfinite(center.x) ||
        !std::isfinite(center.y) || !std::isfinite(center.z)) {
        return out;
    }
    ColliderShape desc;
    desc.kind = ColliderShape::Kind::Box;
    desc.halfExtents = he;
    // The probe keeps only a raw pointer to this shape, so the shape is declared first and
    // destroyed last.
    std::unique_ptr<btCollisionShape> shape = MakeShape(desc);
    btCollisionObject probe;
    probe.setCollisionShape(shape.get());
    // A quaternion of length zero has no direction to normalize, so it means an unrotated box. A
    // NaN length fails the comparison too and ends up the same way.
    const glm::quat q = glm::length(orientation) > 1e-6f ? glm::normalize(orientation) : glm::quat(1, 0, 0, 0);
    probe.setWorldTransform(btTransform(ToBt(q), ToBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const Impl* impl = nullptr;
        const btCollisionObject* probe = nullptr;
        int layerMask = kAllLayers;
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore;
        std::vector<ColliderEntry*> found;
        // Replaces Bullet's group and mask filter. Layers can't be decided here, because one body
        // may carry colliders on different layers; addSingleResult checks them per collider.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            return object != probe && object->getUserPointer() != nullptr;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Bullet also reports points that are close but still apart, with a positive distance.
            // Exactly 0 counts as touching.
            if (cp.getDistance() > 0) return 0;
            // The probe can arrive on either side of the pair. The entry is then read from the
            // wrapper's shape, not the object's, since for a body with several colliders that is
            // the child actually hit.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            auto* entry = static_cast<ColliderEntry*>(other->getCollisionShape()->getUserPointer());
            if (entry && impl->QueryAccepts(*entry, layerMask, triggers)) found.push_back(entry);
            return 0;
        }
    } callback;
    callback.impl = &impl;
    callback.probe = &probe;
    callback.layerMask = layerMask;
    callback.triggers = triggers;
    impl.world.contactTest(&probe, callback);
    auto& found = callback.found;
    // One collider can produce several contact points and so appear repeatedly. Sorting puts the
    // repeats side by side, as unique needs: ids 7, 3, 7 become 3, 7, 7 and then 3, 7.
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->id < b->id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (ColliderEntry* e : found) out.push_back(e->collider);
    return out;
}

bool PhysicsWorld::Impl::QueryAccepts(const ColliderEntry& e, int layerMask, QueryTriggerInteraction triggers) const {
    if (!e.collider) return false;
    if (e.isTrigger && triggers == QueryTriggerInteraction::Ignore) return false;
    const int layer = e.collider->gameObject().Layer();
    // A layer outside 0..31 is treated as layer 0, which also keeps the shift below defined.
    const int bit = (layer >= 0 && layer < kLayerCount) ? layer : 0;
    // Unsigned on both sides so that layer 31 works. With mask 5 (bits 0 and 2), layer 2 passes
    // and layer 1 doesn't.
    return (static_cast<std::uint32_t>(layerMask) & (1u << bit)) != 0;
}

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Distance along the ray to where it leaves the box, or a negative value when it misses it.
float ExitDistance(const glm::vec3& o, const glm::vec3& d, const glm::vec3& min, const glm::vec3& max) {
    // Narrows the interval of t spent between each axis's pair of planes. From x = -5 along +x, a
    // box from -1 to 1 gives 4..6, so the exit is 6. Starting tMin at 0 makes a box wholly behind
    // the origin a miss.
    float tMin = 0, tMax = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these planes never crosses them, and dividing would blow up; it misses
        // unless the origin already lies between them.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < min[i] || o[i] > max[i]) return -1;
            continue;
        }
        float t1 = (min[i] - o[i]) / d[i], t2 = (max[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return -1;
    }
    return tMax;
}

}  // namespace

void PhysicsWorld::Impl::RayQuery(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float inflate,
                                  int layerMask, QueryTriggerInteraction triggers, bool all,
                                  std::vector<RaycastHit>& out) {
    Flush();
    out.clear();
    // An infinite maxDistance is valid and gets cut below. NaN needs its own test because NaN <= 0
    // is false.
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return;
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) return;
    // With a unit direction, t is a distance in world units, whatever length the caller passed.
    const glm::vec3 dir = direction / length;
    if (world.getNumCollisionObjects() == 0) return;

    // Rays are cut where they leave the occupied world, so that an endless ray stays precise.
    btVector3 worldMin, worldMax;
    broadphase.getBroadphaseAabb(worldMin, worldMax);
    // A swept ball can touch a collider while its centre is still outside the world's box, so the
    // box grows by the radius, plus a margin of 1.
    const glm::vec3 grow(inflate + 1.0f);
    const float exit = ExitDistance(origin, dir, ToGlm(worldMin) - grow, ToGlm(worldMax) + grow);
    if (exit < 0) return;
    // Always finite, even for kInfinity; otherwise the end point computed below would be infinite,
    // or NaN on axes where dir is 0.
    const float maxT = std::min(maxDistance, exit);
    if (!(maxT > 0)) return;

    using Candidate = RayCandidate;
    struct Callback : btBroadphaseRayCallback {
        const Impl* impl = nullptr;
        glm::vec3 origin{0}, dir{0};
        float inflate = 0, maxT = 0;
        int layerMask = kAllLayers;
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore;
        bool all = false;
        std::vector<Candidate>& hits;
        float best = 0;
        explicit Callback(std::vector<Candidate>& list) : hits(list) {}
        void Test(ColliderEntry* e) {
            if (!impl->QueryAccepts(*e, layerMask, triggers)) return;
            ShapeHit h;
            // When only the nearest hit is wanted, the limit shrinks with each better hit, so
            // farther shapes are rejected early.
            const float limit = all ? maxT : best;
            if (!RayShape(origin, dir, impl->WorldShapeOf(*e), inflate, limit, h)) return;
            if (all) {
                hits.push_back({e, h});
            } else if (hits.empty() || h.t < best || (h.t == best && e->id < hits[0].entry->id)) {
                // The list holds one candidate at most in this mode. On equal t the lower id wins.
                hits.assign(1, {e, h});
                best = h.t;
            }
        }
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* owner = static_cast<Owner*>(object->getUserPointer());
            if (!owner) return true;
            // The user pointer leads to a common Owner base, and kind tells which type to cast to.
            // A body is a single broadphase entry for all its colliders, so each child is tested
            // and filtered separately.
            if (owner->kind == OwnerKind::Collider) {
                Test(static_cast<ColliderEntry*>(owner));
            } else {
                for (ColliderEntry* e : static_cast<BodyEntry*>(owner)->children) Test(e);
            }
            return true;
        }
    } cb(rayCandidates);
    cb.hits.clear();
    cb.impl = this;
    cb.origin = origin;
    cb.dir = dir;
    cb.inflate = inflate;
    cb.maxT = maxT;
    cb.best = maxT;
    cb.layerMask = layerMask;
    cb.triggers = triggers;
    cb.all = all;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxT), d = ToBt(dir);
    // The broadphase reads these fields from the callback, so they must be filled before rayTest.
    // A zero component gets a huge inverse instead of a division by zero.
    for (int i = 0; i < 3; ++i) cb.m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
    // The signs tell the box test which face is entered first on each axis: direction (0, -1, 0)
    // gives 0, 1, 0.
    for (int i = 0; i < 3; ++i) cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    cb.m_lambda_max = maxT;
    // Growing the boxes by the radius turns the sweep into a plain ray test.
    broadphase.rayTest(from, to, cb, btVector3(-inflate, -inflate, -inflate), btVector3(inflate, inflate, inflate));

    std::sort(cb.hits.begin(), cb.hits.end(), [](const Candidate& a, const Candidate& b) {
        if (a.hit.t != b.hit.t) return a.hit.t < b.hit.t;
        return a.entry->id < b.entry->id;
    });
    for (const Candidate& c : cb.hits) {
        RaycastHit hit;
        hit.collider.Reset(c.entry->collider);
        // A collider without a body reports a null rigidbody.
        hit.rigidbody.Reset(c.entry->body ? c.entry->body->rb : nullptr);
        hit.distance = c.hit.t;
        hit.normal = c.hit.normal;
        // The ball's centre is at distance t; stepping back along the normal by the radius gives
        // the touched point. Radius 0.5 moving along +x to a wall at x = 5 stops at t = 4.5 with
        // normal (-1, 0, 0), so the point is 4.5 + 0.5 = 5.
        hit.point = origin + dir * c.hit.t - c.hit.normal * inflate;
        out.push_back(hit);
    }
}

std::vector<ColliderEntry*> PhysicsWorld::Impl::SphereOverlap(const glm::vec3& center, float radius, int layerMask,
                                                               QueryTriggerInteraction triggers, bool firstOnly) {
    Flush();
    std::vector<ColliderEntry*> found;
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return found;
    struct Callback : btBroadphaseAabbCallback {
        const Impl* impl = nullptr;
        glm::vec3 center{0};
        float radius = 0;
        int layerMask = kAllLayers;
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore;
        std::vector<ColliderEntry*>* found = nullptr;
        void Test(ColliderEntry* e) {
            if (!impl->QueryAccepts(*e, layerMask, triggers)) return;
            // The broadphase tests the cube around the ball, whose corners lie about 1.73 radii
            // from the centre, so the true distance must decide. A distance equal to the radius
            // counts.
            if (PointDistance(center, impl->WorldShapeOf(*e)) <= radius) found->push_back(e);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* owner = static_cast<Owner*>(object->getUserPointer());
            if (!owner) return true;
            if (owner->kind == OwnerKind::Collider) {
                Test(static_cast<ColliderEntry*>(owner));
            } else {
                for (ColliderEntry* e : static_cast<BodyEntry*>(owner)->children) Test(e);
            }
            return true;
        }
    } cb;
    cb.impl = this;
    cb.center = center;
    cb.radius = radius;
    cb.layerMask = layerMask;
    cb.triggers = triggers;
    cb.found = &found;
    const btVector3 r(radius, radius, radius);
    broadphase.aabbTest(ToBt(center) - r, ToBt(center) + r, cb);
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->id < b->id; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // Trimmed only after sorting, so the one kept is the lowest id.
    if (firstOnly && found.size() > 1) found.erase(found.begin() + 1, found.end());
    return found;
}

}  // namespace Engine
