/*
 * Keeps a Bullet world in agreement with the scene's transforms and turns touching collider pairs
 * into enter, stay and exit calls on components. Registrations and setting changes put entries on
 * dirty lists, from which Flush rebuilds the Bullet objects. A step reads the scene, applies
 * requested moves and forces, lets Bullet solve, writes the poses back, measures contacts at those
 * poses and then delivers them. Pairs are remembered in `contacts` between steps, which is how a
 * new touch is told from a lasting one. Handlers run inside the step and may change the scene, so
 * events hold handles instead of entry pointers.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <LinearMath/btTransformUtil.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

namespace Engine {

using namespace detail;

namespace {

constexpr float kSolidContactDistance = 0.01f;  // solid pairs this close count as touching
constexpr float kSkin = 1e-3f;             // gap left in front of a wall after a sweep
constexpr int kSlideIterations = 3;
constexpr float kAllowedDepth = 0.25f;     // of a collider's smallest half size, left to the solver

// Gives a pair the same key whichever way round it comes, with the lower id in the high half: (7,
// 3) and (3, 7) both give 3 << 32 | 7. EndContacts splits the key back into the two ids.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Scale is left out, as a Bullet pose holds rotation and position; the shapes carry the scale.
btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

// The exit notification of a pair that was announced.
ContactEvent ExitEvent(std::uint64_t key, const PairState& s) {
    ContactEvent e;
    e.phase = ContactEvent::Phase::Exit;
    e.trigger = s.trigger;
    e.key = key;
    e.lo = s.lo;
    e.hi = s.hi;
    e.loBody = s.loBody;
    e.hiBody = s.hiBody;
    return e;
}

// Bullet multiplies velocity by (1 - damping) to the power dt, so this damping makes it decay as
// exp(-drag * dt) whatever the step length. A drag of 1 gives 0.632, which leaves 0.368 of the
// speed after one second; zero or negative drag gives 0.
float DragToDamping(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f); }

template <class F>
void CallSafely(Component& c, const char* what, F&& f) {
    // An exception is logged and ends here, so the other recipients are still notified and Step
    // gets to clear `inStep`. If it escaped, the world would refuse later steps.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("{} of a component on '{}' failed: {}", what, c.name(), e.what());
    } catch (...) {
        Log::Error("{} of a component on '{}' failed with an unknown error", what, c.name());
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public face

PhysicsWorld::PhysicsWorld() : m_Impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (auto* world = scene.GetSystem<PhysicsWorld>()) return *world;
    return scene.AddSystem<PhysicsWorld>();
}

void PhysicsWorld::OnPhysicsStep(Scene& scene) { m_Impl->Step(scene, scene.GetTime().FixedDeltaTime()); }

// Tops the spares up to `count`, so that as many registrations need no new entry. `colliders` gets
// room as well, because Register moves spares into it. With 10 entries in use and 4 spares, a
// count of 20 reserves 34 places and makes 16 entries.
void PhysicsWorld::ReserveColliders(std::size_t count) {
    Impl& w = *m_Impl;
    w.colliders.reserve(w.colliders.size() + w.spareColliders.size() + count);
    w.spareColliders.reserve(w.spareColliders.size() + count);
    while (w.spareColliders.size() < count) w.spareColliders.push_back(std::make_unique<detail::ColliderEntry>());
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(m_Impl->world.getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    m_Impl->world.setGravity(ToBt(gravity));
    // Bullet bodies hold their own gravity, and ApplyFlags gives zero to those that opted out or
    // are kinematic. A body still waiting for its first build gets the new value in RebuildBody.
    for (auto& b : m_Impl->bodies) {
        if (b->rb && b->body) m_Impl->ApplyFlags(*b);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        Log::Error("IgnoreLayerCollision({}, {}): layers are 0 to 31; pass layers in that range", layerA, layerB);
        return;
    }
    // Both rows change together, which keeps the matrix symmetric; Blocks, TouchingPair and the
    // pair filter rely on it when they test one side's mask alone. Ignoring 3 with 5 clears bit 5
    // in row 3 and bit 3 in row 5.
    std::uint32_t* masks = m_Impl->layerMasks;
    const std::uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    const bool was = (masks[layerA] & bitB) == 0;
    if (was == ignore) return;
    if (ignore) {
        masks[layerA] &= ~bitB;
        masks[layerB] &= ~bitA;
    } else {
        masks[layerA] |= bitB;
        masks[layerB] |= bitA;
    }
    // Entries hold a copy of their row in `collideMask`, so the next Flush has to refresh the
    // registered colliders. `structureDirty` is needed too, because Flush returns at once without
    // it.
    m_Impl->matrixChanged = true;
    m_Impl->structureDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
    return (m_Impl->layerMasks[layerA] & (1u << layerB)) == 0;
}

void PhysicsWorld::SyncTransforms() {
    // While the step is working on the Bullet objects, a sync could replace them under it. During
    // the notifications that work is over, so handlers may sync.
    if (m_Impl->inStep && !m_Impl->dispatching) return;
    m_Impl->Sync();
}

std::size_t PhysicsWorld::ColliderCount() const {
    std::size_t n = 0;
    // Entries of removed colliders stay listed until the next Flush, so the list's size could be
    // too high.
    for (auto& e : m_Impl->colliders) n += e->collider != nullptr;
    return n;
}

std::size_t PhysicsWorld::BodyCount() const {
    std::size_t n = 0;
    for (auto& b : m_Impl->bodies) n += b->rb != nullptr;
    return n;
}

std::size_t PhysicsWorld::ContactCount() const { return m_Impl->contacts.size(); }

// ---------------------------------------------------------------------------------------------
// Set-up and registration

namespace {

// The solver's narrow phase: triggers have no contact response, and their contacts are measured
// afresh after the step (Detect), so the step does not measure them too.
void SolidPairsOnly(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Triggers carry the no-response flag that AddStandalone sets.
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

PhysicsWorld::Impl::Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    dispatcher.setNearCallback(&SolidPairsOnly);
    // Static objects are refreshed by hand when they move, not every step.
    world.setForceUpdateAllAabbs(false);
    // With this callback set, the pair cache asks it in place of Bullet's own group and mask test.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // With all bits set, every layer meets every other until IgnoreLayerCollision clears a bit.
    for (auto& m : layerMasks) m = ~0u;
    // Bodies without solid colliders use this shape. Its null user pointer makes the pair callback
    // in Detect drop its contacts.
    emptyShape.setUserPointer(nullptr);
    spareColliders.reserve(256);
    // Touching pairs and their events, made now: a step with more contacts than any before (a
    // crowd at the desk) would otherwise grow the lists in the middle of play.
    constexpr std::size_t kPairs = 128;
    // TouchingPair reuses these slots by counting, so their point lists keep their memory from
    // step to step.
    current.resize(kPairs);
    for (detail::StepContact& c : current) c.points.reserve(4);
    for (auto* list : {&queuedExits, &events, &dispatchEvents}) list->reserve(kPairs);
    eventPoints.reserve(4 * kPairs);
    dispatchPoints.reserve(4 * kPairs);
    // A contact's listeners (an object's components and its body's), the colliders moved in a step.
    recipients.reserve(64);
    movedScratch.reserve(512);
    collision.contacts.reserve(8);
}

// Bullet's world holds plain pointers to objects the entries own, so they are taken out before the
// entries are destroyed.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) RemoveBodyFromWorld(*b);
    for (auto& e : colliders) RemoveStandalone(*e);
}

// Gives the collider an entry, a spare one if possible, and leaves the Bullet side to the next
// Flush. A recycled entry gets a fresh id, so old pair keys do not match it; ids also set the
// order in which moved colliders are handled and contacts reported. The pose watcher added here is
// taken back in Unregister. `byTransform` chains the entries that share a transform, newest first.
void PhysicsWorld::Impl::Register(Collider& collider) {
    std::unique_ptr<ColliderEntry> entry;
    if (spareColliders.empty()) {
        entry = std::make_unique<ColliderEntry>();
    } else {
        entry = std::move(spareColliders.back());
        spareColliders.pop_back();
    }
    entry->collider = &collider;
    entry->transform = &collider.transform();
    entry->ref.Reset(&collider);
    entry->id = nextId++;
    collider.m_Entry = entry.get();
    MarkDirty(entry.get());
    if (!scene) scene = &collider.gameObject().scene();
    collider.transform().AddPoseWatcher();
    ColliderEntry*& head = byTransform[&collider.transform()];
    entry->nextOnTransform = head;
    head = entry.get();
    colliders.push_back(std::move(entry));
}

// Detaches the component at once but leaves the emptied entry in `colliders`, because its Bullet
// object may still be in the world; Flush removes that and recycles the entry. A second call finds
// `m_Entry` null and does nothing.
void PhysicsWorld::Impl::Unregister(Collider& collider) {
    ColliderEntry* e = collider.m_Entry;
    if (!e) return;
    EndContacts(e->id);
    if (auto it = byTransform.find(e->transform); it != byTransform.end()) {
        // `link` points at the pointer leading to the current entry, so the head and a later entry
        // are unlinked by the same assignment. An emptied chain leaves the map, so no key outlives
        // its transform's last collider.
        for (ColliderEntry** link = &it->second; *link; link = &(*link)->nextOnTransform) {
            if (*link == e) {
                *link = e->nextOnTransform;
                break;
            }
        }
        e->nextOnTransform = nullptr;
        if (!it->second) byTransform.erase(it);
    }
    collider.transform().RemovePoseWatcher();
    e->collider = nullptr;
    e->ref.Reset();
    collider.m_Entry = nullptr;
    MarkDirty(e);
}

void PhysicsWorld::Impl::Register(Rigidbody& rb) {
    auto entry = std::make_unique<BodyEntry>();
    entry->rb = &rb;
    entry->ref.Reset(&rb);
    entry->id = nextId++;
    rb.m_Entry = entry.get();
    MarkDirty(entry.get());
    bodies.push_back(std::move(entry));
    // Colliders below it now belong to it (or to a body in between).
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true)) {
        // A collider without an entry is not registered; it finds its body when it is switched on.
        if (c->m_Entry) MarkDirty(c->m_Entry);
    }
}

// Copies the live velocities back, so that RebuildBody can start from them if the component
// registers again. Members are marked dirty because they still point at this entry, and Flush must
// give them another body or none before it drops the entry.
void PhysicsWorld::Impl::Unregister(Rigidbody& rb) {
    BodyEntry* b = rb.m_Entry;
    if (!b) return;
    if (b->body) {
        rb.m_Velocity = ToGlm(b->body->getLinearVelocity());
        rb.m_AngularVelocity = ToGlm(b->body->getAngularVelocity());
    }
    for (ColliderEntry* m : b->members) MarkDirty(m);
    b->rb = nullptr;
    b->ref.Reset();
    rb.m_Entry = nullptr;
    MarkDirty(b);
}

// The flag keeps an entry from being listed twice. `structureDirty` is set even for a listed one,
// so that the next Flush does not return early.
void PhysicsWorld::Impl::MarkDirty(ColliderEntry* e) {
    structureDirty = true;
    if (e->dirty) return;
    e->dirty = true;
    dirtyColliders.push_back(e);
}

void PhysicsWorld::Impl::MarkDirty(BodyEntry* b) {
    structureDirty = true;
    if (b->dirty) return;
    b->dirty = true;
    dirtyBodies.push_back(b);
}

// Forgets the pairs that involve this id and queues an exit for those whose enter was delivered. A
// pair dropped between Detect and its turn in Dispatch thus gives neither enter nor exit. If the
// colliders still touch in the next step, no remembered pair is found and they enter anew.
void PhysicsWorld::Impl::EndContacts(std::uint32_t id) {
    for (auto it = contacts.begin(); it != contacts.end();) {
        const std::uint32_t lo = static_cast<std::uint32_t>(it->first >> 32);
        const std::uint32_t hi = static_cast<std::uint32_t>(it->first & 0xffffffffu);
        if (lo != id && hi != id) {
            ++it;
            continue;
        }
        if (it->second.announced) queuedExits.push_back(ExitEvent(it->first, it->second));
        it = contacts.erase(it);
    }
}

void PhysicsWorld::Impl::ApplyFlags(BodyEntry& b) {
    if (!b.rb || !b.body) return;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool gravity = rb.m_UseGravity && !b.kinematic;
    // The flag makes Bullet pass this body by when it hands out world gravity. The zero vector is
    // needed as well, since the body keeps the last gravity it was given.
    if (gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setDamping(DragToDamping(rb.m_Drag), DragToDamping(rb.m_AngularDrag));
    const RigidbodyConstraints c = rb.m_Constraints;
    using RC = RigidbodyConstraints;
    // A factor of 0 cancels what the solver would add along that axis, and 1 lets it through.
    body.setLinearFactor(btVector3(HasAny(c, RC::FreezePositionX) ? 0 : 1, HasAny(c, RC::FreezePositionY) ? 0 : 1,
                                   HasAny(c, RC::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasAny(c, RC::FreezeRotationX) ? 0 : 1, HasAny(c, RC::FreezeRotationY) ? 0 : 1,
                                    HasAny(c, RC::FreezeRotationZ) ? 0 : 1));
    // The factors do not remove speed the body already has, so it is multiplied by them here: (3,
    // 2, 0) with Y frozen becomes (3, 0, 0). A kinematic body's velocity follows from its
    // requested move instead.
    if (!b.kinematic) {
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
}

// ---------------------------------------------------------------------------------------------
// Structure: entries to Bullet objects

int PhysicsWorld::Impl::LayerOf(ColliderEntry& e) {
    // The fallback to 0 keeps `1u << layer` and the index into `layerMasks` in range.
    // SyncColliderPose compares this function's result, so an object on layer 40 counts as staying
    // on 0.
    const int layer = e.transform->gameObject().Layer();
    if (layer >= 0 && layer < kLayerCount) return layer;
    if (!e.warnedLayer) {
        e.warnedLayer = true;
        Log::Warning("'{}' is on layer {}; physics layers are 0 to 31, so it is treated as layer 0",
                     e.collider->name(), layer);
    }
    return 0;
}

// Walks up from the collider's own object and takes the first body with a live entry, so a nearer
// body wins. One that is unregistered has no entry and is passed over, which hands its colliders
// to the next body up. Null means static.
BodyEntry* PhysicsWorld::Impl::ResolveBody(Collider& collider) const {
    std::vector<Rigidbody*>& found = resolveScratch;
    for (const Transform* t = &collider.transform(); t; t = t->Parent()) {
        found.clear();
        t->gameObject().GetComponents(found);
        for (Rigidbody* rb : found) {
            if (rb->m_Entry && rb->m_Entry->rb) return rb->m_Entry;
        }
    }
    return nullptr;
}

// The centre is already scaled, so it is rotated and then added to the position. A centre of (1,
// 0, 0) on an object at (5, 0, 0) turned 90 degrees about Y lands at (5, 0, -1).
btTransform PhysicsWorld::Impl::ColliderPose(const ColliderEntry& e) const {
    const Transform& t = *e.transform;
    const glm::quat r = t.Rotation();
    return btTransform(ToBt(r), ToBt(t.Position() + r * e.shape.center));
}

// A standalone object has its own pose; a solid member has a child pose inside the compound, to be
// combined with the body's. Both are poses as Bullet holds them, which may differ from the
// transform's until PullBodies has run. With neither, the transform decides.
btTransform PhysicsWorld::Impl::EntryWorldPose(const ColliderEntry& e) const {
    if (e.object) return e.object->getWorldTransform();
    if (e.body && e.body->body && e.childIndex >= 0 && e.body->compound &&
        e.childIndex < e.body->compound->getNumChildShapes()) {
        return e.body->body->getWorldTransform() * e.body->compound->getChildTransform(e.childIndex);
    }
    return ColliderPose(e);
}

WorldShape PhysicsWorld::Impl::WorldShapeOf(const ColliderEntry& e) const {
    const btTransform pose = EntryWorldPose(e);
    return PlaceShape(e.shape, ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
}

// Takes a new snapshot of shape, flags and layer, along with the matrix, scale and parent that
// SyncColliderPose compares against later. Assigning `btShape` destroys the old shape, so its
// users must have left the world before. `childIndex` stays -1 until RebuildBody gives a solid
// member its place.
void PhysicsWorld::Impl::RefreshColliderData(ColliderEntry& e) {
    Collider& c = *e.collider;
    const Transform& t = c.transform();
    const glm::vec3 scale = t.LossyScale();
    e.shape = c.Shape(scale);
    e.isTrigger = c.IsTrigger();
    e.layer = LayerOf(e);
    e.layerBit = 1u << e.layer;
    e.collideMask = layerMasks[e.layer];
    e.btShape = MakeShape(e.shape);
    // Detect gets from a Bullet shape back to its collider through this pointer, for children of a
    // compound as well.
    e.btShape->setUserPointer(&e);
    e.lastWorld = t.LocalToWorldMatrix();
    e.lastScale = scale;
    e.lastParent = t.Parent();
    e.sameObjectAsBody = e.body && e.body->rb && &e.body->rb->gameObject() == &c.gameObject();
    e.childIndex = -1;
}

// Makes a static object for a collider without a body and a kinematic one for a trigger that rides
// on a body. The no-response flag belongs to a whole object, so a trigger cannot share the
// compound of its body's solid colliders.
void PhysicsWorld::Impl::AddStandalone(ColliderEntry& e) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(e.btShape.get());
    object->setWorldTransform(ColliderPose(e));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    object->setUserPointer(&e);
    int flags = e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (e.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Static objects rest (their boxes are refreshed by hand); those that move with a body stay awake.
    object->forceActivationState(e.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world.addCollisionObject(object.get(), static_cast<int>(e.layerBit), static_cast<int>(e.collideMask));
    e.object = std::move(object);
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderEntry& e) {
    if (!e.object) return;
    world.removeCollisionObject(e.object.get());
    e.object.reset();
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyEntry& b) {
    if (b.inWorld && b.body) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Builds a compound from the solid members and puts the body back into the world. Flush calls it
// once the members are refreshed and the body is out of the world. Child poses are relative to the
// object's transform, which Bullet takes as the centre of mass, so the body turns about its
// object's position wherever the colliders sit.
void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    const btTransform pose = PoseOf(rb.transform());
    const btTransform inverse = pose.inverse();
    b.kinematic = rb.m_IsKinematic;
    b.children.clear();
    b.layerBits = 0;
    b.collideMask = 0;
    b.minHalfSize = 0;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
    float minHalf = std::numeric_limits<float>::max();
    for (ColliderEntry* e : b.members) {
        e->sameObjectAsBody = &rb.gameObject() == &e->collider->gameObject();
        if (e->isTrigger) continue;
        // This is the place both in the compound and in `children`; EntryAt relies on the two
        // orders being the same.
        e->childIndex = compound->getNumChildShapes();
        compound->addChildShape(inverse * ColliderPose(*e), e->btShape.get());
        b.children.push_back(e);
        // Layers and masks are joined over the children: layers 2 and 5 give bits 0b100100. A pair
        // can thus form if one child's layer allows it, and TouchingPair tests the single
        // colliders.
        b.layerBits |= e->layerBit;
        b.collideMask |= e->collideMask;
        minHalf = std::min(minHalf, e->shape.MinHalfSize());
    }
    if (!b.children.empty()) b.minHalfSize = minHalf;

    btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape) : compound.get();
    btScalar mass = 0;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        // Bullet takes zero mass to mean immovable, so a dynamic body is held just above it.
        // Without solid children the inertia is that of a cube with unit sides, mass * (1 + 1) /
        // 12 per axis: a mass of 6 gives 1.
        mass = std::max(rb.m_Mass, 1e-7f);
        if (b.children.empty()) inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        else compound->calculateLocalInertia(mass, inertia);
    }

    btVector3 linear = ToBt(rb.m_Velocity), angular = ToBt(rb.m_AngularVelocity);
    // An existing body keeps its live velocity through the rebuild; a new one starts with the
    // velocity stored in the component.
    if (b.body) {
        linear = b.body->getLinearVelocity();
        angular = b.body->getAngularVelocity();
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
    }
    // The old compound may be freed now that the body points to the new shape.
    b.compound = std::move(compound);
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    // Bullet marks a body of zero mass as static, so a kinematic one has to lose that flag; one
    // that turned dynamic has to lose the kinematic flag.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // Bullet does not wake a sleeping body when its velocity is set, so bodies are kept from
    // falling asleep.
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.updateInertiaTensor();
    if (b.kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setLinearVelocity(linear);
        body.setAngularVelocity(angular);
    }
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    world.addRigidBody(&body, static_cast<int>(b.layerBits), static_cast<int>(b.collideMask));
    b.inWorld = true;
    // Comes after addRigidBody, which may itself give the body the world's gravity; a body without
    // gravity must end with zero.
    ApplyFlags(b);
    // Keeps the teleport check in Sync from taking the pose just set for a move by hand.
    b.lastWorld = rb.transform().LocalToWorldMatrix();
}

// Brings the Bullet objects up to date with the dirty entries. New owners are found first, then
// affected bodies leave the world, colliders are refreshed and bodies rebuilt from them; dead
// entries go once nothing uses them. It returns at once when nothing is marked or when it is
// called from within itself.
void PhysicsWorld::Impl::Flush() {
    if (!structureDirty || flushing) return;
    flushing = true;
    structureDirty = false;
    if (matrixChanged) {
        matrixChanged = false;
        for (auto& e : colliders) {
            if (e->collider) MarkDirty(e.get());
        }
    }
    // Walk this flush's lists while new marks go to the (emptied) other pair; both keep their storage.
    std::vector<ColliderEntry*>& dirty = flushColliders;
    dirty.clear();
    dirty.swap(dirtyColliders);

    // Every body whose colliders change leaves the world before any shape is replaced.
    for (ColliderEntry* e : dirty) {
        // Both the body a collider leaves and the one it joins are marked, since both compounds
        // change. A removed collider joins none.
        e->pendingBody = e->collider ? ResolveBody(*e->collider) : nullptr;
        if (e->body) MarkDirty(e->body);
        if (e->pendingBody) MarkDirty(e->pendingBody);
    }
    std::vector<BodyEntry*>& dirtyB = flushBodies;
    dirtyB.clear();
    // Taken after the loop above, which still adds bodies to this list.
    dirtyB.swap(dirtyBodies);
    for (BodyEntry* b : dirtyB) RemoveBodyFromWorld(*b);

    for (ColliderEntry* e : dirty) {
        e->dirty = false;
        if (e->body != e->pendingBody) {
            if (e->body) {
                auto& m = e->body->members;
                m.erase(std::remove(m.begin(), m.end(), e), m.end());
            }
            e->body = e->pendingBody;
            if (e->body) e->body->members.push_back(e);
        }
        e->pendingBody = nullptr;
        // The object points to the shape that RefreshColliderData replaces, so it goes first. For
        // a removed collider this is the last step, as it has already left its body's members.
        RemoveStandalone(*e);
        if (!e->collider) continue;
        RefreshColliderData(*e);
        if (!e->body || e->isTrigger) AddStandalone(*e);
    }
    // Entries of removed colliders wait, emptied, for the next collider switched on.
    std::erase_if(colliders, [this](auto& e) {
        if (e->collider) return false;
        *e = ColliderEntry{};
        spareColliders.push_back(std::move(e));
        return true;
    });

    // The compound is built from the members' new shapes and layers, so this follows the collider
    // loop.
    for (BodyEntry* b : dirtyB) {
        b->dirty = false;
        if (b->rb) RebuildBody(*b);
    }
    // No collider points to a removed body by now: Unregister marked its members dirty, and the
    // loop above moved them to another body or none.
    std::erase_if(bodies, [](const auto& b) { return b->rb == nullptr; });
    // Whatever went dirty meanwhile (nothing should) waits for the next flush.
    structureDirty = !dirtyColliders.empty() || !dirtyBodies.empty();
    flushing = false;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Impl::SyncColliderPose(ColliderEntry& e) {
    if (!e.collider || e.dirty) return;
    const Transform& t = *e.transform;
    const std::uint64_t layers = GameObject::LayerChanges();
    // The counters spare the matrix comparison when nothing moved. The layer counter is shared by
    // all objects, so a change elsewhere costs this entry no more than a closer look.
    if (t.PoseChanges() == e.seenPoseChanges && layers == e.seenLayerChanges) return;
    // A new parent can mean another body, and a new layer another mask, so both take a rebuild
    // instead of a pose update.
    if (t.Parent() != e.lastParent || LayerOf(e) != e.layer) {
        MarkDirty(&e);
        return;
    }
    const glm::mat4& m = t.LocalToWorldMatrix();
    e.seenPoseChanges = t.PoseChanges();
    e.seenLayerChanges = layers;
    if (m == e.lastWorld) return;
    e.lastWorld = m;
    // Scale is built into the shape, so it takes a rebuild as well; position and rotation can be
    // passed on in place.
    if (t.LossyScale() != e.lastScale) {
        MarkDirty(&e);
        return;
    }
    if (e.object) {
        e.object->setWorldTransform(ColliderPose(e));
        e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
        // Bullet's own box update passes resting objects by, so without this the broadphase would
        // keep looking for the collider at its old place.
        world.updateSingleAabb(e.object.get());
    } else if (e.body && e.body->rb && e.body->compound && !e.sameObjectAsBody && e.childIndex >= 0) {
        // A collider on a child object moved relative to its body.
        const btTransform local = PoseOf(e.body->rb->transform()).inverse() * ColliderPose(e);
        // The last argument recomputes the compound's bounds, which the box update below reads.
        e.body->compound->updateChildTransform(e.childIndex, local, true);
        if (e.body->inWorld) world.updateSingleAabb(e.body->body.get());
    }
}

// With `attachedOnly` false it handles what was moved since the last sync; with true it visits the
// members of bodies after PullBodies has moved them. The second way leaves the scene's moved list
// alone, so those transforms come up again in the next Sync, where their unchanged pose counters
// normally end the check early.
void PhysicsWorld::Impl::SyncColliderPoses(bool attachedOnly) {
    if (!attachedOnly) {
        // A layer changed (or changes were dropped): look at every collider. Otherwise only at
        // those whose transform moved, in the same order, so that what follows is the same.
        const std::uint64_t layers = GameObject::LayerChanges();
        if (!scene || scene->MovedOverflowed() || layers != scannedLayerChanges) {
            scannedLayerChanges = layers;
            if (scene) scene->ClearMoved();
            for (auto& owned : colliders) SyncColliderPose(*owned);
            return;
        }
        std::vector<detail::ColliderEntry*>& moved = movedScratch;
        moved.clear();
        for (const Transform* t : scene->MovedTransforms()) {
            const auto it = byTransform.find(t);
            if (it == byTransform.end()) continue;
            for (ColliderEntry* e = it->second; e; e = e->nextOnTransform) {
                // Should a transform come up twice in the list, the flag keeps its colliders from
                // being taken twice.
                if (e->queued) continue;
                e->queued = true;
                moved.push_back(e);
            }
        }
        scene->ClearMoved();
        std::sort(moved.begin(), moved.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
        for (ColliderEntry* e : moved) {
            e->queued = false;
            SyncColliderPose(*e);
        }
        return;
    }
    for (auto& b : bodies) {
        for (ColliderEntry* e : b->members) SyncColliderPose(*e);
    }
}

// The collider checks may mark entries dirty, Flush then builds them, and the body loop needs the
// Bullet bodies that result. `lastWorld` is also written by PullBodies and RebuildBody, so a
// difference here means that something else moved the transform. A teleport leaves the velocity as
// it was.
void PhysicsWorld::Impl::Sync() {
    SyncColliderPoses(false);
    Flush();
    // Bodies whose transform was moved by hand are teleported.
    for (auto& owned : bodies) {
        BodyEntry& b = *owned;
        if (!b.rb || !b.body) continue;
        const Transform& t = b.rb->transform();
        const glm::mat4& m = t.LocalToWorldMatrix();
        if (m == b.lastWorld) continue;
        b.lastWorld = m;
        const btTransform pose = PoseOf(t);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        if (b.inWorld) world.updateSingleAabb(b.body.get());
    }
}

void PhysicsWorld::Impl::Step(Scene&, float dt) {
    if (inStep) {
        Log::Error("The physics world cannot step from inside its own step or its contact notifications");
        return;
    }
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0)) return;
    inStep = true;
    Sync();
    bool anyDynamic = false;
    PrepareBodies(dt, anyDynamic);
    if (anyDynamic) {
        // With zero substeps Bullet advances once by exactly `dt` and saves up no time. Without a
        // dynamic body there is nothing to solve, yet kinematic moves still go through the calls
        // below.
        world.stepSimulation(dt, 0, dt);
        GuardTunnelling();
    }
    PullBodies();
    // Colliders that ride on bodies follow them before contacts are computed.
    SyncColliderPoses(true);
    // A collider whose world scale changed while following its body was marked dirty above and has
    // to be rebuilt before Detect measures it.
    Flush();
    Detect(anyDynamic);
    Dispatch();
    inStep = false;
}

// Turns what the components requested since the last step into Bullet poses and velocities, then
// clears the requests, so that each acts in one step. Forces are converted to velocity here
// instead of being handed to Bullet; on a kinematic body they are discarded.
void PhysicsWorld::Impl::PrepareBodies(float dt, bool& anyDynamic) {
    for (auto& owned : bodies) {
        BodyEntry& b = *owned;
        if (!b.rb || !b.body) continue;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        b.moved = false;
        if (b.kinematic) {
            const btTransform current = body.getWorldTransform();
            btTransform target = current;
            if (rb.m_MovePosition) target.setOrigin(ToBt(*rb.m_MovePosition));
            if (rb.m_MoveRotation) target.setRotation(ToBt(glm::normalize(*rb.m_MoveRotation)));
            b.moved = rb.m_MovePosition || rb.m_MoveRotation;
            // Bullet derives a kinematic body's velocity from this pair, which pushes dynamic bodies.
            body.setInterpolationWorldTransform(current);
            body.setWorldTransform(target);
            // Worked out here too, so that `preLinear` and `preAngular` are right even when the
            // solver does not run. A move of 0.1 m in a step of 0.02 s gives 5 m/s.
            btVector3 linear, angular;
            btTransformUtil::calculateVelocity(current, target, dt, linear, angular);
            body.setLinearVelocity(linear);
            body.setAngularVelocity(angular);
            if (b.moved && b.inWorld) world.updateSingleAabb(&body);
            b.preTransform = current;
        } else {
            anyDynamic = true;
            if (rb.m_MovePosition || rb.m_MoveRotation) {
                btTransform from = body.getWorldTransform();
                if (rb.m_MoveRotation) from.setRotation(ToBt(glm::normalize(*rb.m_MoveRotation)));
                btVector3 origin = from.getOrigin();
                // The requested rotation has been applied without a sweep, and the move is swept
                // in that new orientation. The move comes on top of the body's velocity, which it
                // does not change.
                if (rb.m_MovePosition) origin = SlideBody(b, from, ToBt(*rb.m_MovePosition) - from.getOrigin());
                btTransform to(from.getRotation(), origin);
                body.setWorldTransform(to);
                body.setInterpolationWorldTransform(to);
                if (b.inWorld) world.updateSingleAabb(&body);
            }
            const float inverseMass = body.getInvMass();
            // Force and acceleration act over the step, impulse and velocity change at once. With
            // a mass of 2 and a step of 0.02 s, a force of 10 adds 0.1 m/s and an impulse of 10
            // adds 5. The linear factor then removes frozen axes.
            btVector3 dv = (ToBt(rb.m_Force) * inverseMass + ToBt(rb.m_Acceleration)) * dt +
                           ToBt(rb.m_Impulse) * inverseMass + ToBt(rb.m_VelocityChange);
            body.setLinearVelocity(body.getLinearVelocity() + dv * body.getLinearFactor());
            const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
            btVector3 dw = invInertia * (ToBt(rb.m_Torque) * dt + ToBt(rb.m_AngularImpulse)) +
                           ToBt(rb.m_AngularAcceleration) * dt + ToBt(rb.m_AngularVelocityChange);
            body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
            // Taken after the requested move, so that GuardTunnelling sweeps just the part the
            // solver adds.
            b.preTransform = body.getWorldTransform();
        }
        rb.m_MovePosition.reset();
        rb.m_MoveRotation.reset();
        rb.m_Force = rb.m_Acceleration = rb.m_Impulse = rb.m_VelocityChange = glm::vec3(0);
        rb.m_Torque = rb.m_AngularAcceleration = rb.m_AngularImpulse = rb.m_AngularVelocityChange = glm::vec3(0);
        // Kept for the relative velocity of contacts, because the solver goes on to cancel the
        // approach of bodies that meet.
        b.preLinear = body.getLinearVelocity();
        b.preAngular = body.getAngularVelocity();
    }
}

// Static colliders and those of other kinematic bodies stop a swept body, provided the mover's
// mask admits their layer. Triggers and the body's own colliders do not.
bool PhysicsWorld::Impl::Blocks(const ColliderEntry& mover, const ColliderEntry& other) const {
    if (!other.collider || other.isTrigger) return false;
    if (other.body && (other.body == mover.body || !other.body->kinematic)) return false;  // dynamic bodies get pushed
    return (mover.collideMask & other.layerBit) != 0;
}

// Sweeps the solid children along the path and reports the nearest hit that should stop the body,
// as a fraction of the path with the surface's normal. It returns false with `fraction` at 1 when
// the way is free, and also for a path under about a millionth of a metre, which has no usable
// direction; `normal` is not set then.
bool PhysicsWorld::Impl::SweepBody(const BodyEntry& b, const btTransform& from, const btTransform& to, float& fraction,
                                   btVector3& normal) const {
    struct Callback : btCollisionWorld::ConvexResultCallback {
        const Impl* impl = nullptr;
        const ColliderEntry* mover = nullptr;
        btVector3 direction{0, 0, 0};
        float length = 0;
        float allowedDepth = 0;
        btVector3 normal{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* owner = static_cast<const Owner*>(object->getUserPointer());
            if (!owner) return false;
            if (owner->kind == OwnerKind::Body) {
                // This tests the joined layers of all the body's children; addSingleResult tests
                // the child that was hit.
                auto* body = static_cast<const BodyEntry*>(owner);
                return body != mover->body && body->kinematic && (mover->collideMask & body->layerBits) != 0;
            }
            return impl->Blocks(*mover, *static_cast<const ColliderEntry*>(owner));
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            // For a compound, Bullet's sweep puts the child's index in this field. A plain shape
            // comes without shape info.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const ColliderEntry* other = impl->EntryAt(r.m_hitCollisionObject, child);
            if (!other || !impl->Blocks(*mover, *other)) return 1;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // A surface stops it only if the rest of the move would take it deeper in than the
            // solver can push it back out: not the floor it runs over, nor one it moves away from.
            const float depth = (1 - r.m_hitFraction) * length * -n.dot(direction);
            // With a 1 m path, a head-on hit at 0.4 leaves a depth of 0.6; a smallest half size of
            // 0.5 allows 0.125, so the wall counts. A floor under a level move gives a dot product
            // of 0 and no depth. An ignored hit leaves the closest fraction alone, so a surface
            // further on can still be found.
            if (depth <= allowedDepth) return 1;
            if (r.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                normal = n;
            }
            return m_closestHitFraction;
        }
    };
    bool hit = false;
    fraction = 1;
    const btVector3 delta = to.getOrigin() - from.getOrigin();
    if (delta.length2() < 1e-12f) return false;
    for (const ColliderEntry* child : b.children) {
        if (!child->collider || child->childIndex < 0) continue;
        const btTransform local = b.compound->getChildTransform(child->childIndex);
        Callback cb;
        cb.impl = this;
        cb.mover = child;
        cb.direction = delta.normalized();
        cb.length = delta.length();
        cb.allowedDepth = kAllowedDepth * child->shape.MinHalfSize();
        // Starting from the best fraction so far, a later child can bring the hit nearer but not
        // push it away.
        cb.m_closestHitFraction = fraction;
        // The cast holds because MakeShape creates boxes, spheres and capsules, which are convex
        // shapes in Bullet. Another kind of shape would have to keep to that.
        world.convexSweepTest(static_cast<const btConvexShape*>(child->btShape.get()), from * local, to * local, cb);
        if (cb.m_closestHitFraction < fraction) {
            fraction = cb.m_closestHitFraction;
            normal = cb.normal;
            hit = true;
        }
    }
    return hit;
}

// Moves a position along `delta`, stops just short of what blocks it and spends the rest of the
// move along the surface. With 1 m to go and a head-on hit at 0.4 it travels 0.399; the remaining
// 0.601 points into the wall and is dropped. A slanted wall leaves the part parallel to it, which
// the next round sweeps again. What remains after three rounds is given up, so a corner ends the
// move.
btVector3 PhysicsWorld::Impl::SlideBody(const BodyEntry& b, const btTransform& start, const btVector3& delta) const {
    btVector3 position = start.getOrigin();
    btVector3 remaining = delta;
    for (int i = 0; i < kSlideIterations && remaining.length2() > 1e-12f; ++i) {
        btTransform from(start.getRotation(), position);
        btTransform to(start.getRotation(), position + remaining);
        float fraction = 1;
        btVector3 normal;
        if (!SweepBody(b, from, to, fraction, normal)) {
            position += remaining;
            break;
        }
        const float length = remaining.length();
        const btVector3 direction = remaining / length;
        const float travel = std::max(0.0f, fraction * length - kSkin);
        position += direction * travel;
        btVector3 left = remaining - direction * travel;
        const float into = left.dot(normal);
        if (into < 0) left -= normal * into;
        remaining = left;
    }
    return position;
}

void PhysicsWorld::Impl::GuardTunnelling() {
    for (auto& owned : bodies) {
        BodyEntry& b = *owned;
        if (!b.rb || !b.body || b.kinematic || b.children.empty()) continue;
        btRigidBody& body = *b.body;
        const btTransform to = body.getWorldTransform();
        const btVector3 delta = to.getOrigin() - b.preTransform.getOrigin();
        // Small moves are left to the contact solver; larger ones are swept so nothing passes a wall.
        if (delta.length() <= 0.5f * b.minHalfSize) continue;
        float fraction = 1;
        btVector3 normal;
        if (!SweepBody(b, b.preTransform, to, fraction, normal)) continue;
        const float length = delta.length();
        const btVector3 direction = delta / length;
        const btVector3 origin = b.preTransform.getOrigin() + direction * std::max(0.0f, fraction * length - kSkin);
        const btTransform stopped(to.getRotation(), origin);
        body.setWorldTransform(stopped);
        body.setInterpolationWorldTransform(stopped);
        btVector3 v = body.getLinearVelocity();
        // Removes the speed into the surface and keeps the rest, or the next step would drive the
        // body at the wall again. (3, 0, 4) against a normal of (-1, 0, 0) gives -3 here and
        // leaves (0, 0, 4).
        const float into = v.dot(normal);
        if (into < 0) body.setLinearVelocity(v - normal * into);
        if (b.inWorld) world.updateSingleAabb(&body);
    }
}

void PhysicsWorld::Impl::PullBodies() {
    for (auto& owned : bodies) {
        BodyEntry& b = *owned;
        if (!b.rb || !b.body) continue;
        // Without a requested move a kinematic body's pose came from its transform, so there is
        // nothing to write back.
        if (b.kinematic && !b.moved) continue;
        const btTransform& pose = b.body->getWorldTransform();
        Transform& t = b.rb->transform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        // Read back from the transform instead of computed, so that Sync finds exactly the same
        // matrix and sees no move by hand.
        b.lastWorld = t.LocalToWorldMatrix();
    }
}

// Finds the collider behind a Bullet object, whose user pointer leads to either a collider entry
// or a body entry. A body with one solid child needs no index. With more, an index outside the
// list gives null, and the callers skip that contact.
ColliderEntry* PhysicsWorld::Impl::EntryAt(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    auto* owner = static_cast<Owner*>(object->getUserPointer());
    if (!owner) return nullptr;
    if (owner->kind == OwnerKind::Collider) return static_cast<ColliderEntry*>(owner);
    auto* b = static_cast<BodyEntry*>(owner);
    const int n = static_cast<int>(b->children.size());
    if (n == 1) return b->children[0];
    if (childIndex < 0 || childIndex >= n) return nullptr;
    return b->children[static_cast<std::size_t>(childIndex)];
}

// Velocity of the collider's body at a world point as it was before solving: the linear part plus
// spin times lever arm. At 2 rad/s, a point 0.5 m from the axis adds 1 m/s. A collider without a
// body counts as still.
btVector3 PhysicsWorld::Impl::VelocityAt(const ColliderEntry& e, const btVector3& point) const {
    const BodyEntry* b = e.body;
    if (!b || !b->body) return btVector3(0, 0, 0);
    return b->preLinear + b->preAngular.cross(point - b->preTransform.getOrigin());
}

// Returns this step's record of the pair, made at its first contact and shared by later ones, or
// null if a collider is gone, both are the same or their layers ignore each other. Use the pointer
// before the next call, which may grow `current` and move the records. Slots are reused, so the
// old points are emptied here.
StepContact* PhysicsWorld::Impl::TouchingPair(ColliderEntry* a, ColliderEntry* b) {
    if (!a || !b || !a->collider || !b->collider || a == b) return nullptr;
    if ((a->collideMask & b->layerBit) == 0) return nullptr;
    const std::uint64_t key = PairKey(a->id, b->id);
    auto [it, inserted] = currentIndex.try_emplace(key, static_cast<std::uint32_t>(currentCount));
    if (!inserted) return &current[it->second];
    if (currentCount == current.size()) current.emplace_back();
    StepContact& c = current[currentCount++];
    c.key = key;
    c.lo = a->id < b->id ? a : b;
    c.hi = a->id < b->id ? b : a;
    c.trigger = a->isTrigger || b->isTrigger;
    c.points.clear();
    return &c;
}

namespace {

// As Recipients below: the components after the Transform.
bool AnyCollisionCalls(const GameObject& go) {
    const auto& list = go.Components();
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i]->HasCollisionCalls()) return true;
    }
    return false;
}

}  // namespace

// Tells whether a solid contact of this object could reach a handler. Unclear cases answer true,
// as a needless measurement costs time but a skipped one would lose notifications. The answer is
// cached with the scene's component serial and worked out again when that number changes.
bool PhysicsWorld::Impl::HearsSolidContacts(btCollisionObject* object) {
    auto* owner = static_cast<Owner*>(object->getUserPointer());
    if (!owner) return true;
    Collider* any = nullptr;
    if (owner->kind == OwnerKind::Collider) {
        auto* e = static_cast<ColliderEntry*>(owner);
        if (e->isTrigger) return true;  // a trigger pair: its notifications are always measured
        any = e->collider;
    } else {
        auto* body = static_cast<BodyEntry*>(owner);
        if (!body->rb) return true;
        for (ColliderEntry* e : body->children) {
            if (e->collider) any = e->collider;
        }
    }
    if (!any) return true;
    const std::uint64_t serial = any->scene().ComponentSerial();
    if (owner->listenSerial == serial) return owner->listens;
    // The notified: the collider's object and its body's object.
    bool listens = false;
    if (owner->kind == OwnerKind::Collider) {
        auto* e = static_cast<ColliderEntry*>(owner);
        listens = AnyCollisionCalls(e->collider->gameObject()) ||
                  (e->body && e->body->rb && AnyCollisionCalls(e->body->rb->gameObject()));
    } else {
        auto* body = static_cast<BodyEntry*>(owner);
        listens = AnyCollisionCalls(body->rb->gameObject());
        for (ColliderEntry* e : body->children) {
            if (e->collider && AnyCollisionCalls(e->collider->gameObject())) listens = true;
        }
    }
    owner->listenSerial = serial;
    owner->listens = listens;
    return listens;
}

// Finds out who touches whom now, compares that with `contacts` and fills `events`: exits for
// pairs no longer found, enters for new ones, stays for the rest. When `stepped` is false the
// solver did not run, and impulses left in its manifolds from an earlier step must not be read.
void PhysicsWorld::Impl::Detect(bool stepped) {
    currentCount = 0;
    currentIndex.clear();

    // The impulses the solver applied in this step.
    impulses.clear();
    const int count = dispatcher.getNumManifolds();
    if (stepped) {
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                if (p.m_appliedImpulse == 0) continue;
                ColliderEntry* a = EntryAt(m->getBody0(), p.m_index0);
                ColliderEntry* b = EntryAt(m->getBody1(), p.m_index1);
                if (!a || !b || a == b) continue;
                // Bullet's normal points from B to A, so this is the push on A. The sum is kept as
                // the push on the lower id: with A as 7 and B as 3 the sign is turned.
                const btVector3 onA = p.m_normalWorldOnB * p.m_appliedImpulse;
                impulses.try_emplace(PairKey(a->id, b->id), 0, 0, 0).first->second += a->id < b->id ? onA : -onA;
            }
        }
    }
    // This step's contacts are measured afresh at the final poses, pair by pair: the solver's
    // manifolds lag a step behind, and a body's compound drops colliders resting a hair apart.
    world.updateAabbs();
    world.computeOverlappingPairs();
    struct PairCallback : btCollisionWorld::ContactResultCallback {
        Impl* impl = nullptr;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            auto* a = static_cast<ColliderEntry*>(w0->getCollisionShape()->getUserPointer());
            auto* b = static_cast<ColliderEntry*>(w1->getCollisionShape()->getUserPointer());
            if (!a || !b) return 0;
            const bool trigger = a->isTrigger || b->isTrigger;
            // Triggers have to meet or overlap, while solids count as touching across a small gap.
            // A distance of 0.005 is a contact for two solids and none for a trigger.
            if (p.getDistance() > (trigger ? 0.0f : kSolidContactDistance)) return 0;
            StepContact* c = impl->TouchingPair(a, b);
            // A trigger pair is recorded by the call above and carries no points.
            if (!c || c->trigger) return 0;
            // w0 is the pair's first object: Bullet's normal on B points from B towards A.
            RawPoint raw;
            const bool aIsLo = c->lo == a;
            // Stored as the lower id's side sees it, whatever order Bullet used; FillCollision
            // turns it round for the other side.
            raw.onLo = aIsLo ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
            raw.onHi = aIsLo ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
            raw.normalTowardLo = aIsLo ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
            raw.distance = p.getDistance();
            c->points.push_back(raw);
            return 0;
        }
    } pairCallback;
    pairCallback.impl = this;
    // Without this, Bullet would not report points across a gap, and the distance allowed to
    // solids would have no effect.
    pairCallback.m_closestDistanceThreshold = kSolidContactDistance;
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        // A solid pair that nobody on either side would hear of is not measured (the player's
        // body against the floor and walls, every step).
        if (!HearsSolidContacts(a) && !HearsSolidContacts(b)) continue;
        // Pairs passed over above do not enter `contacts` either, so a touch already under way is
        // reported as an enter once a listener appears.
        world.contactPairTest(a, b, pairCallback);
    }

    // Compare with the last step.
    events.clear();
    eventPoints.clear();
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (currentIndex.count(it->first)) {
            ++it;
            continue;
        }
        // This step has no record of the pair, so the event is made from the remembered handles. A
        // pair whose enter was not delivered goes silently.
        if (it->second.announced) events.push_back(ExitEvent(it->first, it->second));
        it = contacts.erase(it);
    }
    for (std::size_t i = 0; i < currentCount; ++i) {
        const StepContact& c = current[i];
        auto [it, inserted] = contacts.try_emplace(c.key);
        PairState& s = it->second;
        // A pair that changed between solid and trigger starts over with an enter of the new kind.
        // `announced` stays false until Dispatch takes up that enter, and without it no exit is
        // sent.
        if (inserted || s.trigger != c.trigger) {
            s.lo.Reset(c.lo->collider);
            s.hi.Reset(c.hi->collider);
            s.trigger = c.trigger;
            s.announced = false;
            inserted = true;
        }
        // Refreshed in each step, as a collider can change its body while it touches; the exit
        // then names the last one known.
        s.loBody.Reset(c.lo->body ? c.lo->body->rb : nullptr);
        s.hiBody.Reset(c.hi->body ? c.hi->body->rb : nullptr);
        ContactEvent e;
        e.phase = inserted ? ContactEvent::Phase::Enter : ContactEvent::Phase::Stay;
        e.trigger = c.trigger;
        e.key = c.key;
        e.lo = s.lo;
        e.hi = s.hi;
        e.loBody = s.loBody;
        e.hiBody = s.hiBody;
        if (!c.trigger) {
            // The points of all events share one array, and an event notes its start and count: 4
            // points after 10 earlier ones give 10 and 4.
            e.firstPoint = static_cast<std::uint32_t>(eventPoints.size());
            e.pointCount = static_cast<std::uint32_t>(c.points.size());
            for (const RawPoint& p : c.points) {
                ContactPoint cp;
                cp.point = ToGlm((p.onLo + p.onHi) * 0.5f);
                cp.normal = ToGlm(p.normalTowardLo);
                cp.separation = p.distance;
                eventPoints.push_back(cp);
            }
            if (!c.points.empty()) {
                // The relative velocity is taken at the first point, as hi minus lo, which is the
                // other's minus its own for the `lo` side.
                const btVector3 at = (c.points.front().onLo + c.points.front().onHi) * 0.5f;
                e.relativeVelocity = ToGlm(VelocityAt(*c.hi, at) - VelocityAt(*c.lo, at));
            }
            auto found = impulses.find(c.key);
            if (found != impulses.end()) e.impulse = ToGlm(found->second);
        }
        events.push_back(std::move(e));
    }
    // The order of calls then follows phase and ids, not the order in which Bullet lists its
    // pairs.
    std::sort(events.begin(), events.end(), [](const ContactEvent& a, const ContactEvent& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.key < b.key;
    });
    if (!queuedExits.empty()) {
        // Contacts ended by switching a collider off go first, in the order they ended.
        events.insert(events.begin(), std::make_move_iterator(queuedExits.begin()),
                      std::make_move_iterator(queuedExits.end()));
        queuedExits.clear();
    }
}

namespace {

// Components of the collider's object and of its body's object, as handles.
void Recipients(Collider& self, Rigidbody* body, std::vector<Ref<Component>>& out) {
    out.clear();
    auto add = [&](GameObject& go) {
        const auto& list = go.Components();
        // Handles are kept because a handler may destroy components or change the list they came
        // from.
        for (std::size_t i = 1; i < list.size(); ++i) out.emplace_back(list[i].get());
    };
    add(self.gameObject());
    // Without this comparison, components on an object that holds both collider and body would be
    // called twice.
    if (body && &body->gameObject() != &self.gameObject()) add(body->gameObject());
}

// Fills `c` in place, so that its contact list keeps its capacity from one pair to the next.
void FillCollision(const ContactEvent& e, const std::vector<ContactPoint>& points, bool loSide, Collision& c) {
    c.thisCollider = loSide ? e.lo : e.hi;
    c.collider = loSide ? e.hi : e.lo;
    c.rigidbody = loSide ? e.hiBody : e.loBody;
    const auto first = points.begin() + e.firstPoint;
    c.contacts.assign(first, first + e.pointCount);
    c.relativeVelocity = e.relativeVelocity;
    c.impulse = e.impulse;
    // Events are written from the `lo` side, so directions are negated for the other. Points and
    // separations are the same from both.
    if (!loSide) {
        for (ContactPoint& p : c.contacts) p.normal = -p.normal;
        c.relativeVelocity = -c.relativeVelocity;
        c.impulse = -c.impulse;
    }
}

}  // namespace

// Delivers the events to both sides, the lower id's first. A handler may switch off or destroy
// colliders; that changes `contacts` and `queuedExits` through EndContacts, not the lists walked
// here, and such exits go out with the next step.
void PhysicsWorld::Impl::Dispatch() {
    if (events.empty()) return;
    dispatchEvents.swap(events);
    dispatchPoints.swap(eventPoints);
    dispatching = true;
    for (ContactEvent& e : dispatchEvents) {
        if (e.phase != ContactEvent::Phase::Exit) {
            // Contacts ended by an earlier notification of this step are not reported further.
            auto it = contacts.find(e.key);
            if (it == contacts.end()) continue;
            // Set before the handlers run, so that one which ends the contact during its own enter
            // still has an exit queued.
            if (e.phase == ContactEvent::Phase::Enter) it->second.announced = true;
        }
        for (int side = 0; side < 2; ++side) {
            const bool loSide = side == 0;
            const Ref<Collider>& selfRef = loSide ? e.lo : e.hi;
            const Ref<Collider>& otherRef = loSide ? e.hi : e.lo;
            Collider* self = selfRef.Get();
            // Once either collider is destroyed, neither side hears of the event, exits included.
            if (!self || !otherRef) continue;
            Recipients(*self, (loSide ? e.loBody : e.hiBody).Get(), recipients);
            if (!e.trigger) FillCollision(e, dispatchPoints, loSide, collision);
            for (Ref<Component>& r : recipients) {
                Component* c = r.Get();
                // Looked up anew for each recipient, since the handler before it may have
                // destroyed the other collider.
                Collider* other = otherRef.Get();
                if (!other) break;
                if (!c || c->IsDestroying() || !c->IsActiveAndEnabled()) continue;
                switch (e.phase) {
                    case ContactEvent::Phase::Enter:
                        if (e.trigger) CallSafely(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
                        else CallSafely(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
                        break;
                    case ContactEvent::Phase::Stay:
                        if (e.trigger) CallSafely(*c, "OnTriggerStay", [&] { c->OnTriggerStay(*other); });
                        else CallSafely(*c, "OnCollisionStay", [&] { c->OnCollisionStay(collision); });
                        break;
                    case ContactEvent::Phase::Exit:
                        if (e.trigger) CallSafely(*c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); });
                        else CallSafely(*c, "OnCollisionExit", [&] { c->OnCollisionExit(collision); });
                        break;
                }
            }
        }
    }
    dispatchEvents.clear();
    dispatchPoints.clear();
    dispatching = false;
}

// ---------------------------------------------------------------------------------------------
// Pair filter

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* a = static_cast<const Owner*>(static_cast<btCollisionObject*>(proxy0->m_clientObject)->getUserPointer());
    auto* b = static_cast<const Owner*>(static_cast<btCollisionObject*>(proxy1->m_clientObject)->getUserPointer());
    if (!a || !b) return false;
    // Both kinds of owner are reduced to the same facts, so the rules below need not be written
    // for each combination. A collider's own object does not count as dynamic.
    struct Side {
        const BodyEntry* body;
        bool trigger, dynamic, alive;
        std::uint32_t layers, mask;
    };
    auto side = [](const Owner* o) {
        if (o->kind == OwnerKind::Collider) {
            auto* e = static_cast<const ColliderEntry*>(o);
            return Side{e->body, e->isTrigger, false, e->collider != nullptr, e->layerBit, e->collideMask};
        }
        auto* body = static_cast<const BodyEntry*>(o);
        return Side{body, false, !body->kinematic, body->rb != nullptr, body->layerBits, body->collideMask};
    };
    const Side sa = side(a), sb = side(b);
    // Objects of unregistered components remain in the world until the next Flush and must not
    // form new pairs meanwhile.
    if (!sa.alive || !sb.alive) return false;
    if (sa.body && sa.body == sb.body) return false;  // one body's colliders never touch each other
    if ((sa.mask & sb.layers) == 0) return false;
    // A trigger pair needs a body on at least one side, so a static trigger does not report static
    // colliders. A solid pair needs a dynamic side: kinematic against static or kinematic forms no
    // pair and gives no collision calls.
    if (sa.trigger || sb.trigger) return sa.body || sb.body;
    return sa.dynamic || sb.dynamic;
}

namespace detail {

// Builds the Bullet shape for a primitive that is already scaled. Sizes are held to a small
// minimum, so an object scaled to zero still gets a usable shape.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
    constexpr float kMinHalfSize = 1e-4f;  // smaller shapes are held to this
    constexpr float kBoxMargin = 0.001f;   // GJK rounds box edges by this: keep it small
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const glm::vec3 he = glm::max(s.halfExtents, glm::vec3(kMinHalfSize));
            auto box = std::make_unique<btBoxShape>(ToBt(he));
            // Half the thinnest half extent caps the margin, so it cannot fill a thin box: a half
            // extent of 0.001 gets 0.0005, and one of 1 gets the full 0.001.
            box->setMargin(std::min(kBoxMargin, 0.5f * std::min(he.x, std::min(he.y, he.z))));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kMinHalfSize));
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(s.radius, kMinHalfSize);
            // Bullet's capsule height runs between the cap centres and leaves the caps out. A
            // radius of 0.5 with a `halfHeight` of 0.5 gives 1 here and 2 from end to end; 0 makes
            // a ball.
            const float h = 2.0f * std::max(s.halfHeight, 0.0f);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    // Reached when `kind` holds none of the three enumerators, so the caller still gets a shape.
    return std::make_unique<btSphereShape>(kMinHalfSize);
}

}  // namespace detail

}  // namespace Engine
