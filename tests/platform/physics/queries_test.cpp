/*
 * Checks what rays, swept balls and overlap volumes report about colliders in a PhysicsWorld. A
 * test typically adds the world to a new scene, places shapes with the PhysicsTestKit helpers and
 * compares the hits with distances worked out by hand. The tests also fix the timing: a collider
 * that is added, resized or switched off shows in the next query, while a moved object is seen at
 * its new place only after a step or SyncTransforms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTestKit;

namespace {

// Keeps the order of the results, so comparing the names checks the order of a query's answer as
// well as its content.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders) out.push_back(c->name());
    return out;
}

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.collider->name());
    return out;
}

constexpr glm::vec3 kDown(0, -1, 0);
constexpr glm::vec3 kRight(1, 0, 0);

}  // namespace

TEST(Queries, EmptyWorldAndDegenerateQueriesHitNothing) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    EXPECT_FALSE(world.Raycast(glm::vec3(0), kDown));
    EXPECT_TRUE(world.OverlapSphere(glm::vec3(0), 10).empty());
    EXPECT_FALSE(world.CheckSphere(glm::vec3(0), 10));
    // This box lies below the start of the rays that follow. The last check does hit it, so the
    // earlier rays miss because of their bad argument and not for want of a target.
    Box(scene, "Box", glm::vec3(0, -1, 0), glm::vec3(1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(world.Raycast(glm::vec3(0, 5, 0), glm::vec3(0)));
    EXPECT_FALSE(world.Raycast(glm::vec3(0, 5, 0), glm::vec3(nan, -1, 0)));
    // A length of zero or less means no ray at all; it is not taken as unlimited.
    EXPECT_FALSE(world.Raycast(glm::vec3(0, 5, 0), kDown, 0));
    EXPECT_FALSE(world.Raycast(glm::vec3(0, 5, 0), kDown, -1));
    EXPECT_FALSE(world.SphereCast(glm::vec3(0, 5, 0), -1, kDown));
    EXPECT_TRUE(world.OverlapSphere(glm::vec3(nan), 10).empty());
    EXPECT_TRUE(world.OverlapBox(glm::vec3(0), glm::vec3(nan)).empty());
    EXPECT_TRUE(world.Raycast(glm::vec3(0, 5, 0), kDown * 3.0f)) << "the direction need not be unit";
}

TEST(Queries, RaycastReportsTheNearestSurfaceExactly) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    Box(scene, "Floor", glm::vec3(0, -0.5f, 0), glm::vec3(100, 1, 100));  // top at y = 0
    Ball(scene, "Ball", glm::vec3(3, 2, 0), 1);
    // Turned by 45 degrees, the 2 m box stands on an edge. Its half diagonal is sqrt 2, so its tip
    // is at 1 + 1.414 = 2.414 and a ray from y = 10 meets it after 7.586.
    GameObject& turned = Box(scene, "Turned", glm::vec3(-5, 1, 0), glm::vec3(2));
    turned.transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    GameObject& capsule = scene.CreateGameObject("Capsule");
    capsule.transform().SetPosition(glm::vec3(0, 1, 8));
    auto& c = capsule.AddComponent<CapsuleCollider>();
    c.SetRadius(0.5f);
    c.SetHeight(4);
    // Direction 0 lays the capsule along x. The height of 4 includes the caps, so it reaches from
    // x = -2 to 2, with its upper side at y = 1.5.
    c.SetDirection(0);

    struct Case {
        glm::vec3 origin, direction;
        const char* name;
        float distance;
        // All zeros means that the normal is not checked, as for the ray that meets the box
        // exactly on an edge, where two faces offer different normals.
        glm::vec3 normal;
    };
    const float diagonal = std::sqrt(2.0f);
    for (Case k : {Case{{1, 50, 1}, kDown, "Floor", 50, {0, 1, 0}},           // the far end of a long ray
                   Case{{3, 10, 0}, kDown, "Ball", 7, {0, 1, 0}},             // sphere top at y = 3
                   Case{{-5, 10, 0}, kDown, "Turned", 9 - diagonal, {0, 0, 0}},  // diamond tip at y = 1 + sqrt 2
                   Case{{1.5f, 10, 8}, kDown, "Capsule", 8.5f, {0, 1, 0}},      // along its body
                   Case{{3.0f, 1, 8}, -kRight, "Capsule", 1.0f, {1, 0, 0}}}) {  // its cap, end on: tip at x = 2
        auto hit = world.Raycast(k.origin, k.direction);
        ASSERT_TRUE(hit) << k.name;
        EXPECT_EQ(hit->collider->name(), k.name);
        EXPECT_NEAR(hit->distance, k.distance, 1e-4f) << k.name;
        // Multiplying direction by distance gives the hit point only because the directions in the
        // table have length 1.
        EXPECT_NEAR(glm::length(hit->point - (k.origin + k.direction * k.distance)), 0.0f, 1e-4f) << k.name;
        if (glm::length(k.normal) > 0) {
            EXPECT_NEAR(glm::dot(hit->normal, k.normal), 1.0f, 1e-4f) << k.name;
        }
    }
    // Short of the ball, nothing; the ray stops at maxDistance.
    EXPECT_FALSE(world.Raycast(glm::vec3(3, 10, 0), kDown, 6.9f));
    // The ball's top is 7 m below the start, so 6.9 falls just short and 7.1 just reaches it.
    EXPECT_TRUE(world.Raycast(glm::vec3(3, 10, 0), kDown, 7.1f));
}

TEST(Queries, RaysStartingInsideAColliderPassThroughIt) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    Box(scene, "Floor", glm::vec3(0, -0.5f, 0), glm::vec3(100, 1, 100));
    // The ball reaches from y = -1 to 3, so the ray starts at its centre. Counting the start as a
    // hit would report this ball at distance 0, not the floor 1 m below.
    Ball(scene, "Around", glm::vec3(0, 1, 0), 2);
    auto hit = world.Raycast(glm::vec3(0, 1, 0), kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "Floor");
    EXPECT_NEAR(hit->distance, 1.0f, 1e-5f);
}

TEST(Queries, LayerMasksAndTriggersChooseWhatIsHit) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    Box(scene, "Floor", glm::vec3(0, -0.5f, 0), glm::vec3(100, 1, 100));
    // A trigger from y = 0 to 2, between the shelf and the floor, so it is the first thing met
    // once the shelf is masked out and triggers are asked for.
    Box(scene, "Zone", glm::vec3(0, 1, 0), glm::vec3(2), true);
    GameObject& shelf = Box(scene, "Shelf", glm::vec3(0, 3, 0), glm::vec3(2, 0.2f, 2));
    // The other two objects keep the default layer 0, so a mask can tell the shelf apart from
    // them.
    shelf.SetLayer(5);
    const glm::vec3 from(0, 10, 0);
    EXPECT_EQ(world.Raycast(from, kDown)->collider->name(), "Shelf");
    // The mask has every bit set except the shelf's. Triggers are skipped unless requested, so the
    // ray goes on through the zone to the floor.
    EXPECT_EQ(world.Raycast(from, kDown, PhysicsWorld::kInfinity, ~(1 << 5))->collider->name(), "Floor");
    EXPECT_EQ(world.Raycast(from, kDown, PhysicsWorld::kInfinity, ~(1 << 5), QueryTriggerInteraction::Collide)
                  ->collider->name(),
              "Zone");
    EXPECT_FALSE(world.Raycast(from, kDown, PhysicsWorld::kInfinity, 1 << 7));
    // Hits come back from near to far, which is not the order of creation: the floor was made
    // first but is listed last.
    EXPECT_EQ(Names(world.RaycastAll(from, kDown)), (std::vector<std::string>{"Shelf", "Floor"}));
    EXPECT_EQ(Names(world.RaycastAll(from, kDown, 100, PhysicsWorld::kAllLayers, QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"Shelf", "Zone", "Floor"}));
    // The sphere covers y = -1.5 to 3.5 and so touches all three objects; the zone is left out
    // only because it is a trigger.
    EXPECT_EQ(Names(world.OverlapSphere(glm::vec3(0, 1, 0), 2.5f)), (std::vector<std::string>{"Floor", "Shelf"}));
    // Layer 0 alone drops the shelf, and asking for triggers brings in the zone.
    EXPECT_EQ(Names(world.OverlapSphere(glm::vec3(0, 1, 0), 2.5f, 1 << 0, QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"Floor", "Zone"}));
    // This small ball lies wholly inside the zone and touches nothing else, so the answer depends
    // on the trigger setting alone.
    EXPECT_TRUE(world.CheckSphere(glm::vec3(0, 1, 0), 0.1f, PhysicsWorld::kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_FALSE(world.CheckSphere(glm::vec3(0, 1, 0), 0.1f));
}

TEST(Queries, SphereCastStopsWhereTheBallFirstTouches) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    Box(scene, "Wall", glm::vec3(10.5f, 0, 0), glm::vec3(1, 4, 4));  // face at x = 10, edges at y, z = +-2
    Ball(scene, "Ball", glm::vec3(0, 0, 10), 1);
    struct Case {
        glm::vec3 origin, direction;
        float radius;
        const char* name;
        float distance;
    };
    // Grazing the wall's top edge at height 2 + 0.3: the ball meets the edge, not the face.
    const float edge = 10.0f - std::sqrt(0.5f * 0.5f - 0.3f * 0.3f);
    // Head on, the ball stops its radius short of the face: 10 - 0.5 = 9.5. At height 2.3 the edge
    // is 0.3 below the centre, so contact comes sqrt(0.25 - 0.09) = 0.4 before it, at 9.6. Against
    // the other ball both radii count: 10 - 1 - 0.5 = 8.5.
    for (Case k : {Case{{0, 0, 0}, kRight, 0.5f, "Wall", 9.5f}, Case{{0, 2.3f, 0}, kRight, 0.5f, "Wall", edge},
                   Case{{0, 0, 0}, {0, 0, 1}, 0.5f, "Ball", 8.5f}}) {
        auto hit = world.SphereCast(k.origin, k.radius, k.direction);
        ASSERT_TRUE(hit) << k.name;
        EXPECT_EQ(hit->collider->name(), k.name);
        EXPECT_NEAR(hit->distance, k.distance, 1e-4f) << k.name;
        // The point lies on the surface hit, the swept radius away from the centre.
        EXPECT_NEAR(glm::length(hit->point - (k.origin + k.direction * hit->distance)), k.radius, 1e-4f);
    }
    // The centre passes 0.6 above the edge, more than the radius of 0.5.
    EXPECT_FALSE(world.SphereCast(glm::vec3(0, 2.6f, 0), 0.5f, kRight)) << "passes over the edge";
    // The ball would have to travel 9.5 to touch the wall, so a limit of 9.4 ends the sweep before
    // contact.
    EXPECT_FALSE(world.SphereCast(glm::vec3(0), 0.5f, kRight, 9.4f));
}

TEST(Queries, SphereCastIgnoresWhatItStartsInsideSoABodyFindsTheGroundUnderIt) {
    // The character's ground probe: a 0.2 ball from 0.3 above its feet, down at most 0.2.
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    Box(scene, "Floor", glm::vec3(0, -0.5f, 0), glm::vec3(100, 1, 100));
    GameObject& body = scene.CreateGameObject("Body");
    auto& capsule = body.AddComponent<CapsuleCollider>();
    // A centre at half the height puts the capsule's lowest point at the object's origin, so the
    // object's position is where its feet are.
    capsule.SetCenter(glm::vec3(0, 0.9f, 0));
    capsule.SetHeight(1.8f);
    capsule.SetRadius(0.3f);
    AddBody(body, false);
    scene.Step(kStep);
    // Read after the step, because gravity may already have moved the body a little.
    const glm::vec3 feet = body.transform().Position();
    // The probe starts completely inside the body's own capsule, whose lower cap is centred 0.3
    // above the feet with a radius of 0.3. If that overlap counted, the body would always find
    // itself and never the floor.
    auto hit = world.SphereCast(feet + glm::vec3(0, 0.3f, 0), 0.2f, kDown, 0.2f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "Floor");
    // The ball's lowest point starts 0.3 - 0.2 = 0.1 above the feet, and the floor's top is at y =
    // 0, so the way down is 0.1 plus the height of the feet.
    EXPECT_NEAR(hit->distance, 0.1f + feet.y, 2e-3f);
    // Lifted half a metre, the probe finds nothing.
    EXPECT_FALSE(world.SphereCast(feet + glm::vec3(0, 0.8f, 0), 0.2f, kDown, 0.2f));
}

TEST(Queries, OverlapBoxFollowsItsOrientation) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    // The ball covers x = 1.2 to 1.4: outside the box while it reaches only x = 1, inside it once
    // a corner is turned to 1.414.
    Ball(scene, "Near", glm::vec3(1.3f, 0, 0), 0.1f);
    Box(scene, "Far", glm::vec3(3, 0, 0), glm::vec3(0.5f));
    // Half the edge length, so the query box is 2 m wide. Centred at x = 2 it covers 1 to 3 and
    // touches both objects.
    const glm::vec3 half(1);
    EXPECT_TRUE(world.OverlapBox(glm::vec3(0), half).empty());
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));  // corner at x = 1.414
    EXPECT_EQ(Names(world.OverlapBox(glm::vec3(0), half, turned)), (std::vector<std::string>{"Near"}));
    EXPECT_EQ(Names(world.OverlapBox(glm::vec3(2, 0, 0), half)), (std::vector<std::string>{"Near", "Far"}));
    // The identity rotation, w first, is spelled out only to reach the mask after it; nothing here
    // is on layer 3.
    EXPECT_TRUE(world.OverlapBox(glm::vec3(2, 0, 0), half, glm::quat(1, 0, 0, 0), 1 << 3).empty());
}

TEST(Queries, QueriesSeeBodiesAndTheirChildColliders) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    GameObject& body = scene.CreateGameObject("Body");
    Rigidbody& rb = AddBody(body, true);
    GameObject& arm = Box(scene, "Arm", glm::vec3(0), glm::vec3(1));
    // With false the arm keeps its local values under the new parent, and the next line then
    // places it 2 m from the body.
    arm.transform().SetParent(&body.transform(), false);
    arm.transform().SetLocalPosition(glm::vec3(2, 0, 0));
    auto hit = world.Raycast(glm::vec3(2, 5, 0), kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "Arm");
    // The arm has no Rigidbody of its own. The hit names the arm's collider but gives the body
    // above it, and its transform is the body's too.
    EXPECT_EQ(hit->rigidbody.Get(), &rb);
    EXPECT_EQ(hit->transform(), &body.transform());
    EXPECT_EQ(Names(world.OverlapSphere(glm::vec3(2, 0, 0), 0.1f)), (std::vector<std::string>{"Arm"}));
    EXPECT_EQ(Names(world.OverlapBox(glm::vec3(2, 0, 0), glm::vec3(0.1f))), (std::vector<std::string>{"Arm"}));
    // The body moves; its collider goes along.
    rb.MovePosition(glm::vec3(0, 0, 5));
    // MovePosition only sets a target; the step carries the body there and takes the arm along.
    scene.Step(kStep);
    EXPECT_FALSE(world.Raycast(glm::vec3(2, 5, 0), kDown));
    EXPECT_TRUE(world.Raycast(glm::vec3(2, 5, 5), kDown));
}

TEST(Queries, StructuralChangesShowAtOnceAndMovesAfterTheStepOrASync) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    GameObject& box = Box(scene, "Box", glm::vec3(0), glm::vec3(1));
    EXPECT_TRUE(world.Raycast(glm::vec3(0, 5, 0), kDown)) << "added this frame, before any step";
    box.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(world.Raycast(glm::vec3(0, 5, 0), kDown)) << "switched off";
    box.GetComponent<BoxCollider>()->SetEnabled(true);
    box.GetComponent<BoxCollider>()->SetSize(glm::vec3(1, 4, 1));
    // The box is now 4 high and its top is at y = 2, so the ray from y = 5 travels 3. The new size
    // counts without a step.
    EXPECT_NEAR(world.Raycast(glm::vec3(0, 5, 0), kDown)->distance, 3.0f, 1e-5f) << "resized";
    box.transform().SetPosition(glm::vec3(10, 0, 0));
    EXPECT_TRUE(world.Raycast(glm::vec3(0, 5, 0), kDown)) << "moves wait for the step";
    // Brings moved transforms into the world without running a step; until then the ray above
    // still hits the old place.
    world.SyncTransforms();
    EXPECT_FALSE(world.Raycast(glm::vec3(0, 5, 0), kDown));
    EXPECT_TRUE(world.Raycast(glm::vec3(10, 5, 0), kDown));
    box.transform().SetLocalScale(glm::vec3(1, 0.5f, 1));
    scene.Step(kStep);
    // Scaling counts as a move and waits for the step. Half of the 4 m height puts the top at y =
    // 1, and 5 - 1 = 4.
    EXPECT_NEAR(world.Raycast(glm::vec3(10, 5, 0), kDown)->distance, 4.0f, 1e-5f) << "scaled";
    scene.DestroyImmediate(&box);
    EXPECT_FALSE(world.Raycast(glm::vec3(10, 5, 0), kDown));
    // Destroying the object must also remove its collider's record, not just hide it from queries.
    EXPECT_EQ(world.ColliderCount(), 0u);
}

TEST(Queries, BoundsCoverTheScaledAndTurnedShape) {
    // No PhysicsWorld is added here: the bounds come from the collider and its transform alone.
    Scene scene;
    GameObject& go = scene.CreateGameObject("Thing");
    go.transform().SetPosition(glm::vec3(1, 2, 3));
    go.transform().SetLocalScale(glm::vec3(2));
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(glm::vec3(1, 2, 1));
    box.SetCenter(glm::vec3(0, 0.5f, 0));
    // The scale of 2 acts on size and centre alike. The size becomes (2, 4, 2), giving extents (1,
    // 2, 1), and the offset of 0.5 becomes 1, which lifts the centre from y = 2 to 3.
    Bounds b = box.GetBounds();
    EXPECT_NEAR(glm::length(b.center - glm::vec3(1, 3, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(b.extents - glm::vec3(1, 2, 1)), 0.0f, 1e-5f);
    go.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    b = box.GetBounds();
    // A quarter turn about z swaps the x and y extents. GetBounds is called again because `b` is a
    // copy and does not follow the object.
    EXPECT_NEAR(glm::length(b.extents - glm::vec3(2, 1, 1)), 0.0f, 1e-5f);
    auto& capsule = go.AddComponent<CapsuleCollider>();  // lying along world X now
    b = capsule.GetBounds();
    EXPECT_NEAR(glm::length(b.extents - glm::vec3(2, 1, 1)), 0.0f, 1e-5f);
}

TEST(Queries, CollidersSwitchedOnIntoRecordsMadeAheadAreHitAndLeaveCleanly) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    Box(scene, "Before", glm::vec3(0, 0, 0), glm::vec3(1));
    // Two records for four later colliders, so both paths are used: filling a reserved record and
    // making a new one.
    world.ReserveColliders(2);
    // More colliders than were made ahead: the records run out and are made as before.
    std::vector<GameObject*> later;
    for (int i = 0; i < 4; ++i) {
        GameObject& box = Box(scene, "Later" + std::to_string(i), glm::vec3(3.0f * static_cast<float>(i + 1), 0, 0), glm::vec3(1));
        // Switched off before the first step, so the later activation is what has to bring the
        // collider into the world.
        box.SetActive(false);
        later.push_back(&box);
    }
    scene.Step(1.0 / 60.0);
    // The ray runs along the whole row at y = 0, so any inactive box that was still known to the
    // world would appear in the list.
    EXPECT_EQ(Names(world.RaycastAll(glm::vec3(-2, 0, 0), kRight, 100)), std::vector<std::string>{"Before"});
    for (GameObject* box : later) box->SetActive(true);
    scene.Step(1.0 / 60.0);
    // The boxes stand at x = 3, 6, 9 and 12, so order by distance is also order of creation.
    EXPECT_EQ(Names(world.RaycastAll(glm::vec3(-2, 0, 0), kRight, 100)),
              (std::vector<std::string>{"Before", "Later0", "Later1", "Later2", "Later3"}));
    later[1]->SetActive(false);
    world.ReserveColliders(8);  // again, with records in use and one emptied
    // Switched off and on again with no step between, and with the reservation growing meanwhile,
    // this box must still be found exactly once. Later2 is switched off for good and must be gone.
    later[1]->SetActive(true);
    later[2]->SetActive(false);
    scene.Step(1.0 / 60.0);
    EXPECT_EQ(Names(world.RaycastAll(glm::vec3(-2, 0, 0), kRight, 100)),
              (std::vector<std::string>{"Before", "Later0", "Later1", "Later3"}));
}
