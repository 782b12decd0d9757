/*
 * Builds small scenes of boxes, balls and capsules, advances them with scene.Step(kStep) and
 * compares positions, velocities and recorded collisions with expected values. Bodies are driven
 * from the test between steps, or by components such as Pusher and Runner whose FixedUpdate acts
 * inside the step. Recorders count enters, stays and exits and keep the latest Collision, so a
 * test that needs an earlier one copies it inside its loop. The expected numbers rest on a step of
 * 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestKit.h"
#include "platform/core/Log.h"

using namespace Engine;
using namespace PhysicsTestKit;

namespace {

// A wall whose near face is at x = 5: 10 cm thick, tall and wide.
GameObject& Wall(Scene& scene) { return Box(scene, "Wall", glm::vec3(5.05f, 0, 0), glm::vec3(0.1f, 10, 10)); }

// Gives the object a collider but no body, so it stays static until AddBody is called on it. The
// height includes the round ends: a capsule of height 1.8 stands on a floor at y = 0 with its
// centre at 0.9.
GameObject& Capsule(Scene& scene, const std::string& name, const glm::vec3& position, float radius, float height) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    auto& c = go.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    return go;
}

// Pushes its body along +X with a constant force every physics step.
class Pusher : public Component {
public:
    glm::vec3 force{0};
    ForceMode mode = ForceMode::Force;
    // A force is used up by one step, so a steady push has to be added again here. The Rigidbody
    // is used without a null check: the object must have one before it steps.
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce(force, mode); }
};

}  // namespace

// The fast cases need a swept test, not a check of end positions. The capsule's side starts at x =
// 0.3, 4.7 m short of a wall 0.1 m thick; at 5000 m/s one step covers 100 m, so start and end
// would both be clear of the wall.
TEST(Rigidbody, DynamicCapsulePushedTowardAWallStopsAtItAndNeverPassesAtAnySpeed) {
    struct Case {
        const char* name;
        ForceMode mode;
        float push;  // every step for Force, once for VelocityChange
    };
    for (Case c : {Case{"steady force", ForceMode::Force, 40.0f}, Case{"50 m/s", ForceMode::VelocityChange, 50.0f},
                   Case{"500 m/s", ForceMode::VelocityChange, 500.0f},
                   Case{"5000 m/s", ForceMode::VelocityChange, 5000.0f}}) {
        // Declared before the scene so that it outlives the recorder that writes into it.
        std::vector<std::string> lines;
        Scene scene;
        Wall(scene);
        GameObject& capsule = Capsule(scene, "Capsule", glm::vec3(0, 0, 0), 0.3f, 1.8f);
        // The flags after the object are kinematic and gravity: this body is dynamic and does not
        // fall.
        Rigidbody& rb = AddBody(capsule, false, false);
        // Keeps the capsule upright, so that its centre plus the radius remains its leading side
        // in the checks below.
        rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
        Recorder& r = Record(capsule, lines, "C");
        if (c.mode == ForceMode::Force) {
            auto& pusher = capsule.AddComponent<Pusher>();
            pusher.force = glm::vec3(c.push, 0, 0);
        } else {
            rb.AddForce(glm::vec3(c.push, 0, 0), c.mode);
        }
        float furthest = -1e9f;
        for (int i = 0; i < 200; ++i) {
            scene.Step(kStep);
            // The maximum over the whole run also catches a capsule that goes through the wall and
            // is pushed back before the last step.
            furthest = std::max(furthest, capsule.transform().Position().x + 0.3f);
        }
        EXPECT_LE(furthest, 5.0f + 0.02f) << c.name;
        // The upper limit alone would also hold for a capsule that stopped halfway, so this one
        // demands that it got within 10 cm of the face.
        EXPECT_GT(capsule.transform().Position().x + 0.3f, 4.9f) << c.name << ": it reached the wall";
        // One enter in 200 steps means the contact was not lost and made again while the capsule
        // was held at the wall.
        EXPECT_EQ(r.enters, 1) << c.name;
        // Guards the calls below, which need a collider. A failed ASSERT leaves the whole test, so
        // the remaining cases are not run then.
        ASSERT_TRUE(r.lastCollision.collider) << c.name;
        EXPECT_EQ(r.lastCollision.gameObject()->Name(), "Wall");
        ASSERT_FALSE(r.lastCollision.contacts.empty()) << c.name;
        // The normal points from the other collider towards the one that is told: the wall lies on
        // the +X side, so the capsule gets -1.
        EXPECT_NEAR(r.lastCollision.contacts[0].normal.x, -1.0f, 1e-3f) << c.name << ": pushed back from the wall";
    }
}

TEST(Rigidbody, MovePositionOfADynamicBodyIsStoppedByAWallAndSlidesAlongIt) {
    Scene scene;
    Box(scene, "LongWall", glm::vec3(5.05f, 0, 0), glm::vec3(0.1f, 10, 100));
    // The leading side starts at x = 4.3. The first move of 1.5 would put the centre at 5.5,
    // beyond the wall's far face at 5.1, so a check at the target alone would find no overlap.
    GameObject& capsule = Capsule(scene, "Capsule", glm::vec3(4.0f, 0, 0), 0.3f, 1.8f);
    Rigidbody& rb = AddBody(capsule, false, false);
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    // 1.5 m per step diagonally into the wall: more than the capsule's width.
    capsule.AddComponent<Mover>().velocity = glm::vec3(1.5f, 0, 1.5f) / static_cast<float>(kStep);
    for (int i = 0; i < 10; ++i) {
        scene.Step(kStep);
        EXPECT_LE(capsule.transform().Position().x + 0.3f, 5.0f + 1e-3f) << "step " << i;
    }
    // Together with the limit in the loop this pins the side to within 1 cm of the wall: stopped
    // by it, not short of it.
    EXPECT_GT(capsule.transform().Position().x + 0.3f, 4.99f);
    // Ten unhindered steps would give z = 15. Cancelling the whole move at the wall, and not just
    // its X part, would leave z far below 10.
    EXPECT_GT(capsule.transform().Position().z, 10.0f);  // slid along the wall
}

TEST(Rigidbody, FallingBallRestsOnTheFloorWithOneEnterAndSteadyStays) {
    std::vector<std::string> lines;
    Scene scene;
    Box(scene, "Floor", glm::vec3(0, -0.5f, 0), glm::vec3(20, 1, 20));  // top at y = 0
    GameObject& ball = Ball(scene, "Ball", glm::vec3(0, 2.5f, 0), 0.5f);
    Rigidbody& rb = AddBody(ball, false);
    Recorder& r = Record(ball, lines, "B");
    Collision atEnter;
    for (int i = 0; i < 150; ++i) {
        scene.Step(kStep);
        // The recorder overwrites lastCollision on later stays, so the enter's data has to be
        // copied in the step it arrives. The empty check keeps the first copy.
        if (r.enters == 1 && atEnter.contacts.empty()) atEnter = r.lastCollision;
    }
    EXPECT_NEAR(ball.transform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb.Velocity().y, 0.0f, 0.05f);
    EXPECT_EQ(r.enters, 1);
    EXPECT_EQ(r.exits, 0);
    // The ball's underside falls 2 m, which takes about 0.64 s or 32 steps, leaving some 118 steps
    // of rest out of 150.
    EXPECT_GT(r.stays, 100);
    // At the enter: the floor pushes up, and came at the ball at about sqrt(2 g h) = 6.3 m/s.
    ASSERT_FALSE(atEnter.contacts.empty());
    EXPECT_NEAR(atEnter.contacts[0].normal.y, 1.0f, 1e-3f);
    // Relative velocity is the other side's minus one's own: 0 - (-6.3) is positive here. The
    // tolerance of 0.5 takes up the error of stepping in 0.02 s.
    EXPECT_NEAR(atEnter.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.0f), 0.5f);
    EXPECT_FALSE(atEnter.rigidbody) << "the floor is static";
    EXPECT_EQ(atEnter.thisCollider.Get(), ball.GetComponent<SphereCollider>());
    // Read from the latest stay and not from atEnter, because an enter is reported before the
    // solver has worked on the contact.
    EXPECT_GT(r.lastCollision.impulse.y, 0.0f) << "resting on the floor takes an upward impulse";
}

TEST(Rigidbody, ForceModesChangeTheVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step of 0.02 s, for a push of 10 on a 2 kg body
    };
    // In numbers: Force gives 10 / 2 * 0.02 = 0.1, Acceleration 0.2, Impulse 5 and VelocityChange
    // 10 m/s. Mass counts for Force and Impulse, the step length for Force and Acceleration.
    for (Case c : {Case{ForceMode::Force, 10.0f / 2 * 0.02f}, Case{ForceMode::Acceleration, 10.0f * 0.02f},
                   Case{ForceMode::Impulse, 10.0f / 2}, Case{ForceMode::VelocityChange, 10.0f}}) {
        Scene scene;
        GameObject& ball = Ball(scene, "Ball", glm::vec3(0), 0.5f);
        Rigidbody& rb = AddBody(ball, false, false);
        rb.SetMass(2);
        rb.SetAngularDrag(0);
        rb.AddForce(glm::vec3(10, 0, 0), c.mode);
        scene.Step(kStep);
        EXPECT_NEAR(rb.Velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // The step moves the body with the velocity it has just computed, not the one it began
        // with: for Force that is 0.1 * 0.02 = 0.002 m, where the old velocity would give 0.
        EXPECT_NEAR(ball.transform().Position().x, c.expected * 0.02f, 1e-5f) << static_cast<int>(c.mode);
        scene.Step(kStep);  // applied once, not again
        EXPECT_NEAR(rb.Velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(Rigidbody, ConstraintsFreezeTheNamedAxes) {
    Scene scene;
    GameObject& held = Ball(scene, "Held", glm::vec3(0, 3, 0), 0.5f);
    Rigidbody& heldBody = AddBody(held, false);
    heldBody.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    heldBody.AddTorque(glm::vec3(0, 50, 0), ForceMode::VelocityChange);
    // 1 m/s over 50 steps of 0.02 s makes the 1 m expected along X. Gravity is on for this body,
    // so its unchanged height comes from the frozen Y axis.
    heldBody.AddForce(glm::vec3(1, 0, 0), ForceMode::VelocityChange);
    GameObject& free = Ball(scene, "Free", glm::vec3(10, 3, 0), 0.5f);
    Rigidbody& freeBody = AddBody(free, false);
    freeBody.AddTorque(glm::vec3(0, 5, 0), ForceMode::VelocityChange);
    for (int i = 0; i < 50; ++i) scene.Step(kStep);
    EXPECT_NEAR(held.transform().Position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(held.transform().Position().x, 1.0f, 1e-3f);  // still free along X
    EXPECT_NEAR(glm::angle(held.transform().Rotation()), 0.0f, 1e-5f);
    // The unconstrained ball is the control: there is no floor, and a second of falling takes it
    // about 4.9 m down from y = 3.
    EXPECT_LT(free.transform().Position().y, 0.0f);
    EXPECT_GT(glm::angle(free.transform().Rotation()), 0.5f);
}

TEST(Rigidbody, DragSlowsTheBodyExponentially) {
    Scene scene;
    GameObject& ball = Ball(scene, "Ball", glm::vec3(0), 0.5f);
    Rigidbody& rb = AddBody(ball, false, false);
    rb.SetDrag(1);
    rb.SetVelocity(glm::vec3(10, 0, 0));
    for (int i = 0; i < 50; ++i) scene.Step(kStep);
    // 50 steps make 1 s, so 10 / e = 3.68 is expected. The tolerance leaves room for a per-step
    // approximation: multiplying by 1 - 0.02 each step gives 3.64.
    EXPECT_NEAR(rb.Velocity().x, 10.0f * std::exp(-1.0f), 0.05f);
}

TEST(Rigidbody, GravityAndKinematicFlagsDecideWhetherItFalls) {
    Scene scene;
    GameObject& floating = Ball(scene, "Floating", glm::vec3(0, 5, 0), 0.5f);
    Rigidbody& noGravity = AddBody(floating, false, false);
    GameObject& kinematic = Ball(scene, "Kinematic", glm::vec3(3, 5, 0), 0.5f);
    Rigidbody& kinematicBody = AddBody(kinematic, true);
    for (int i = 0; i < 10; ++i) scene.Step(kStep);
    EXPECT_FLOAT_EQ(floating.transform().Position().y, 5.0f);
    EXPECT_FLOAT_EQ(kinematic.transform().Position().y, 5.0f);
    // Kinematic bodies take no forces or velocities.
    kinematicBody.AddForce(glm::vec3(0, 100, 0), ForceMode::VelocityChange);
    // This and the force above must be dropped, not kept for later: once the body turns dynamic
    // below, a stored 100 m/s upwards would lift it instead of letting it fall.
    kinematicBody.SetVelocity(glm::vec3(0, 100, 0));
    scene.Step(kStep);
    EXPECT_FLOAT_EQ(kinematic.transform().Position().y, 5.0f);
    noGravity.SetUseGravity(true);
    kinematicBody.SetIsKinematic(false);
    // Ten steps of falling cover about 0.2 m, which brings both balls below the 4.9 checked next.
    for (int i = 0; i < 10; ++i) scene.Step(kStep);
    EXPECT_LT(floating.transform().Position().y, 4.9f);
    EXPECT_LT(kinematic.transform().Position().y, 4.9f);
}

TEST(Rigidbody, MovingTheTransformTeleportsTheBody) {
    Scene scene;
    GameObject& ball = Ball(scene, "Ball", glm::vec3(0), 0.5f);
    Rigidbody& rb = AddBody(ball, false, false);
    rb.SetVelocity(glm::vec3(1, 0, 0));
    scene.Step(kStep);
    // Written after the first step, when the ball stood at x = 0.02. The next step must start from
    // this place: it ends at x = 0.02 again, where an ignored write would give 0.04.
    ball.transform().SetPosition(glm::vec3(0, 0, 7));
    scene.Step(kStep);
    EXPECT_NEAR(rb.Position().z, 7.0f, 1e-5f);
    EXPECT_NEAR(rb.Position().x, 0.02f, 1e-4f);  // moved on from the new place: the velocity was kept
    // No step follows: setting the body's position must show in the transform at once.
    rb.SetPosition(glm::vec3(-3, 0, 0));
    EXPECT_NEAR(ball.transform().Position().x, -3.0f, 1e-6f);
    EXPECT_NEAR(rb.Position().x, -3.0f, 1e-6f);
}

TEST(Rigidbody, ABodysChildCollidersMoveWithIt) {
    Scene scene;
    Box(scene, "Floor", glm::vec3(0, -0.5f, 0), glm::vec3(20, 1, 20));
    GameObject& body = scene.CreateGameObject("Body");
    body.transform().SetPosition(glm::vec3(0, 2, 0));
    Rigidbody& rb = AddBody(body, false);
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    // The collider is made after the body and joins it by being parented, so attachment must not
    // depend on the order of creation.
    GameObject& foot = Ball(scene, "Foot", glm::vec3(0), 0.25f);
    foot.transform().SetParent(&body.transform(), false);
    // Set after parenting, so it counts from the body's origin: the foot's centre starts at y = 1
    // and its underside 0.75 above the floor.
    foot.transform().SetLocalPosition(glm::vec3(0, -1, 0));
    for (int i = 0; i < 100; ++i) scene.Step(kStep);
    // It rests on its foot: the body's origin 1.25 above the floor.
    EXPECT_NEAR(body.transform().Position().y, 1.25f, 0.02f);
    // The body sits on the parent, so the lookup has to go up the hierarchy.
    EXPECT_EQ(foot.GetComponent<SphereCollider>()->AttachedRigidbody(), &rb);
}

TEST(Rigidbody, RemovingTheBodyLeavesItsCollidersStatic) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    GameObject& ball = Ball(scene, "Ball", glm::vec3(0, 5, 0), 0.5f);
    Rigidbody& rb = AddBody(ball, false);
    scene.Step(kStep);
    EXPECT_EQ(world.BodyCount(), 1u);
    scene.Destroy(&rb);
    // Lets the deferred Destroy take effect before y is read; the ball may still have been falling
    // until then.
    scene.Step(kStep);
    const float y = ball.transform().Position().y;
    scene.Step(kStep);
    scene.Step(kStep);
    EXPECT_EQ(world.BodyCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 1u);
    // Two more steps without the body change nothing, since gravity acts on bodies and not on bare
    // colliders.
    EXPECT_FLOAT_EQ(ball.transform().Position().y, y);
    EXPECT_EQ(ball.GetComponent<SphereCollider>()->AttachedRigidbody(), nullptr);
    // The collider must remain in queries: the ray starts at y = 10 and meets the ball near y = 5.
    EXPECT_TRUE(world.Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0)).has_value());
}

TEST(Rigidbody, KinematicBodyPushesADynamicOneOutOfItsWay) {
    Scene scene;
    GameObject& pusher = Box(scene, "Pusher", glm::vec3(0), glm::vec3(1));
    AddBody(pusher, true);
    pusher.AddComponent<Mover>().velocity = glm::vec3(2, 0, 0);
    // The ball's near side is at x = 0.7 and the pusher's face at 0.5, so at 2 m/s they meet after
    // about 5 steps.
    GameObject& ball = Ball(scene, "Ball", glm::vec3(1.2f, 0, 0), 0.5f);
    AddBody(ball, false, false);
    for (int i = 0; i < 50; ++i) scene.Step(kStep);
    // The pusher's face is at x = 2.5 after a second; the ball stays ahead of it.
    EXPECT_GE(ball.transform().Position().x - 0.5f, 2.5f - 0.02f);
}

TEST(Rigidbody, TwoBodiesCollidingSeeMirroredNormalsAndVelocities) {
    std::vector<std::string> lines;
    Scene scene;
    GameObject& a = Ball(scene, "A", glm::vec3(-2, 0, 0), 0.5f);
    Rigidbody& ra = AddBody(a, false, false);
    ra.SetVelocity(glm::vec3(5, 0, 0));
    GameObject& b = Ball(scene, "B", glm::vec3(2, 0, 0), 0.5f);
    Rigidbody& rbB = AddBody(b, false, false);
    rbB.SetVelocity(glm::vec3(-5, 0, 0));
    Recorder& ha = Record(a, lines, "A");
    Recorder& hb = Record(b, lines, "B");
    Collision firstA, firstB;
    // The surfaces start 3 m apart and close at 10 m/s, so they meet after about 15 steps.
    // Stopping as soon as both enters are in makes the step after the loop the one of the first
    // stay.
    for (int i = 0; i < 40 && (firstA.contacts.empty() || firstB.contacts.empty()); ++i) {
        scene.Step(kStep);
        if (ha.enters == 1 && firstA.contacts.empty()) firstA = ha.lastCollision;
        if (hb.enters == 1 && firstB.contacts.empty()) firstB = hb.lastCollision;
    }
    ASSERT_FALSE(firstA.contacts.empty());
    ASSERT_FALSE(firstB.contacts.empty());
    EXPECT_EQ(firstA.gameObject(), &b);
    EXPECT_EQ(firstA.rigidbody.Get(), &rbB);
    EXPECT_NEAR(firstA.contacts[0].normal.x, -1.0f, 1e-3f);  // B pushes A back along -X
    EXPECT_NEAR(firstB.contacts[0].normal.x, 1.0f, 1e-3f);
    // The other's velocity minus one's own: -5 - 5 = -10 for A, and the mirror image for B.
    EXPECT_NEAR(firstA.relativeVelocity.x, -10.0f, 0.1f);    // B comes at A at 10 m/s
    EXPECT_NEAR(firstB.relativeVelocity.x, 10.0f, 0.1f);
    // The solver meets the contact in the next step: its impulses come with the first stay.
    EXPECT_FLOAT_EQ(firstA.impulse.x, 0.0f);
    scene.Step(kStep);
    ASSERT_EQ(ha.stays, 1);
    // One contact seen from both sides: the impulses must be equal and opposite.
    EXPECT_NEAR(ha.lastCollision.impulse.x, -hb.lastCollision.impulse.x, 1e-4f);
    EXPECT_LT(ha.lastCollision.impulse.x, -1.0f);
    EXPECT_LT(ra.Velocity().x, 0.1f) << "A no longer moves towards B";
}

namespace {

// Drives its body at a horizontal velocity every step, leaving the vertical speed to gravity.
class Runner : public Component {
public:
    // The vertical part is ignored when driving by velocity but would be added to the target when
    // driving by MovePosition, so leave it at 0.
    glm::vec3 velocity{0};
    bool byMovePosition = false;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        if (byMovePosition) {
            // The target is taken from the body's present position, so the height gravity has
            // given it is kept and a shortened move is not made up later.
            rb->MovePosition(rb->Position() + velocity * scene().GetTime().DeltaTime());
        } else {
            // SetVelocity replaces the whole vector. Without copying y back, each step would wipe
            // out the falling speed gathered so far.
            rb->SetVelocity(glm::vec3(velocity.x, rb->Velocity().y, velocity.z));
        }
    }
};

}  // namespace

TEST(Rigidbody, FastBodyRunsFreelyOverTheFloorItStandsOn) {
    for (bool byMove : {false, true}) {
        Scene scene;
        Box(scene, "Floor", glm::vec3(0, -0.5f, 0), glm::vec3(200, 1, 200));
        GameObject& runner = Capsule(scene, "Runner", glm::vec3(0, 0.9f, 0), 0.3f, 1.8f);
        Rigidbody& rb = AddBody(runner, false);
        rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
        for (int i = 0; i < 25; ++i) scene.Step(kStep);  // settle
        auto& run = runner.AddComponent<Runner>();
        run.velocity = glm::vec3(12, 0, 0);  // 24 cm per step: swept against walls every step
        run.byMovePosition = byMove;
        const float x0 = runner.transform().Position().x;
        for (int i = 0; i < 50; ++i) scene.Step(kStep);
        // 50 steps of 0.24 m make 12 m on a free run. The limit of 10 allows small losses but not
        // a runner that catches on the floor it touches.
        EXPECT_GT(runner.transform().Position().x - x0, 10.0f) << (byMove ? "MovePosition" : "velocity");
        EXPECT_NEAR(runner.transform().Position().y, 0.9f, 0.05f) << (byMove ? "MovePosition" : "velocity");
    }
}

// Solid contacts are measured only while someone on either side has an OnCollision call; one who
// comes later hears the contact from the next step on, as an enter.
TEST(Rigidbody, AListenerAddedToARestingPairHearsItFromTheNextStep) {
    for (const bool onFloor : {false, true}) {
        SCOPED_TRACE(onFloor ? "listener on the floor" : "listener on the ball");
        std::vector<std::string> lines;
        Scene scene;
        GameObject& floor = Box(scene, "Floor", glm::vec3(0, -0.5f, 0), glm::vec3(20, 1, 20));
        GameObject& ball = Ball(scene, "Ball", glm::vec3(0, 0.6f, 0), 0.5f);
        AddBody(ball, false);
        // The ball falls 0.1 m and comes to rest with nobody listening, so the pair is already old
        // when the recorder arrives.
        for (int i = 0; i < 100; ++i) scene.Step(kStep);
        ASSERT_NEAR(ball.transform().Position().y, 0.5f, 0.02f);
        Recorder& r = Record(onFloor ? floor : ball, lines, "R");
        scene.Step(kStep);
        EXPECT_EQ(r.enters, 1);
        for (int i = 0; i < 10; ++i) scene.Step(kStep);
        EXPECT_EQ(r.enters, 1);
        // Ten steps, ten stays: the contact is measured in each of them, although both objects are
        // at rest.
        EXPECT_EQ(r.stays, 10);
        EXPECT_EQ(r.exits, 0);
        ASSERT_FALSE(r.lastCollision.contacts.empty());
        // The sign depends on the listener: +1 for the ball, -1 for the floor.
        EXPECT_NEAR(std::abs(r.lastCollision.contacts[0].normal.y), 1.0f, 1e-3f);
    }
}

TEST(Rigidbody, BodiesKeepMeetingRestingCollidersAfterSomeOfThemAndOtherBodiesAreRemoved) {
    Scene scene;
    scene.AddSystem<PhysicsWorld>();
    // A row of resting walls, and two falling balls added between them.
    std::vector<GameObject*> walls;
    // The walls stand at x = 0, 3, ... 15 and z = 10, out of the way of the balls falling at z =
    // 0.
    for (int i = 0; i < 6; ++i) walls.push_back(&Box(scene, "Wall" + std::to_string(i), glm::vec3(i * 3.0f, 0, 10), glm::vec3(1)));
    GameObject& first = Ball(scene, "First", glm::vec3(0, 5, 0), 0.5f);
    AddBody(first, false);
    GameObject& floor = Box(scene, "Floor", glm::vec3(6, -0.5f, 0), glm::vec3(40, 1, 40));
    auto& floorLog = floor.AddComponent<PhysicsTestKit::Recorder>();
    GameObject& second = Ball(scene, "Second", glm::vec3(9, 5, 0), 0.5f);
    AddBody(second, false);
    // Brings the objects into the world first, so that the removals below take them out of its
    // lists.
    scene.Step(kStep);
    // Removals move the world's last objects into the holes: the bodies' order is taken again.
    scene.DestroyImmediate(walls[1]);
    // walls[1] and walls[4] point to destroyed objects from here on; walls[2] is still good and is
    // used below.
    scene.DestroyImmediate(walls[4]);
    scene.DestroyImmediate(&first);
    for (int i = 0; i < 150; ++i) scene.Step(kStep);
    EXPECT_NEAR(second.transform().Position().y, 0.5f, 0.05f);  // fell and rests on the floor
    EXPECT_EQ(floorLog.enters, 1);  // the second ball (the first was gone before it landed)

    // A resting collider moved by hand is met where it is now.
    GameObject& wall = *walls[2];
    wall.transform().SetPosition(glm::vec3(9, 3, 0));
    // Underside at 5.5 over the wall's top at 3.5: the ball drops 2 m and rests at 3.5 + 0.5 = 4.
    // Meeting the wall at its old place would let it fall to the floor.
    second.transform().SetPosition(glm::vec3(9, 6, 0));
    for (int i = 0; i < 100; ++i) scene.Step(kStep);
    EXPECT_NEAR(second.transform().Position().y, 4.0f, 0.05f);  // on top of the wall
}
