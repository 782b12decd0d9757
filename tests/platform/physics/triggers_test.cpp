/*
 * Puts trigger boxes and moving bodies into small scenes and checks which enter, stay and exit
 * notifications arrive, in which step and in what order. Recorders append a line such as
 * "T:TriggerEnter(Mover)" to a shared list, where T is the listener's tag and Mover the other
 * object's name. Tests compare that list after a step and clear it between phases; StepLog does
 * the clearing itself and files each line under its step number. Small components that destroy,
 * spawn, disable or throw from inside a notification check that the rest of the delivery holds up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "platform/core/Log.h"

using namespace Engine;
using namespace PhysicsTestKit;

namespace {

// Events of one kind in the log, with the frame (= physics step) they arrived in.
struct Timed {
    std::int64_t step;
    std::string what;
};

// Recorders must be handed this object's own `lines`, which serves as the buffer of the current
// step; Step copies it into `timed`, where the history builds up.
class StepLog {
public:
    explicit StepLog(Scene& scene) : m_Scene(scene) {}
    std::vector<std::string> lines;
    std::vector<Timed> timed;
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // Cleared before the step, so that what is found afterwards belongs to this step alone
            // and is not filed twice.
            lines.clear();
            m_Scene.Step(kStep);
            // The frame count is read after the step, so the first step is number 1.
            for (auto& l : lines) timed.push_back({m_Scene.GetTime().FrameCount(), l});
        }
    }
    // Matches the whole text. An event that came twice in one step yields its number twice, so
    // comparing with {6} also proves that it came once.
    std::vector<std::int64_t> StepsOf(const std::string& what) const {
        std::vector<std::int64_t> out;
        for (auto& t : timed) {
            if (t.what == what) out.push_back(t.step);
        }
        return out;
    }

private:
    // Held by reference: the scene must be created first and outlive the log.
    Scene& m_Scene;
};

// Both ends are included: Range(7, 11) is 7, 8, 9, 10, 11. It is empty when `to` is below `from`.
std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> out;
    for (std::int64_t i = from; i <= to; ++i) out.push_back(i);
    return out;
}

}  // namespace

TEST(Triggers, EmptyWorldStepsWithoutContacts) {
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    scene.Step(kStep);
    EXPECT_EQ(world.ContactCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 0u);
}

TEST(Triggers, EnterStayExitArriveInTheStepsOfTheOverlapAfterThatStepsFixedUpdate) {
    std::vector<std::string> lines;
    Scene scene;
    StepLog log(scene);
    scene.AddSystem<PhysicsWorld>();
    // Half a side of 0.5 plus the ball's radius of 0.25 makes them overlap while the centre is
    // within 0.75 of the origin.
    GameObject& trigger = Box(scene, "Trigger", glm::vec3(0), glm::vec3(1), true);
    Record(trigger, log.lines, "T");
    // A kinematic ball of radius 0.25 moving 0.25 per step from x = -2.1.
    GameObject& mover = Ball(scene, "Mover", glm::vec3(-2.1f, 0, 0), 0.25f);
    AddBody(mover, true);
    mover.AddComponent<Mover>().velocity = glm::vec3(12.5f, 0, 0);
    Record(mover, log.lines, "M").logFixedUpdate = true;

    // Two steps more than the exit needs, so a late or repeated notification would show up.
    log.Step(14);
    // Step k puts the centre at -2.1 + 0.25 k: it first overlaps at k = 6 (x = -0.6) and last at
    // k = 11 (x = 0.65); at k = 12 (x = 0.9) it is clear. No step of delay either way.
    EXPECT_EQ(log.StepsOf("T:TriggerEnter(Mover)"), std::vector<std::int64_t>{6});
    EXPECT_EQ(log.StepsOf("M:TriggerEnter(Trigger)"), std::vector<std::int64_t>{6});
    // The stays leave out both ends: step 6 reports just the enter and step 12 just the exit.
    EXPECT_EQ(log.StepsOf("T:TriggerStay(Mover)"), Range(7, 11));
    EXPECT_EQ(log.StepsOf("M:TriggerStay(Trigger)"), Range(7, 11));
    EXPECT_EQ(log.StepsOf("T:TriggerExit(Mover)"), std::vector<std::int64_t>{12});
    EXPECT_EQ(log.StepsOf("M:TriggerExit(Trigger)"), std::vector<std::int64_t>{12});

    // Within the step: the mover's FixedUpdate (which asked for the move), then the notifications.
    std::vector<std::string> step6;
    for (auto& t : log.timed) {
        if (t.step == 6) step6.push_back(t.what);
    }
    // The order is part of the check: the trigger's side hears of the contact before the mover's.
    EXPECT_EQ(step6, (std::vector<std::string>{"M:FixedUpdate", "T:TriggerEnter(Mover)", "M:TriggerEnter(Trigger)"}));
    EXPECT_NEAR(mover.transform().Position().x, -2.1f + 0.25f * 14, 1e-4f);
}

TEST(Triggers, KinematicMoverTravelsWithTheVelocityOfItsMove) {
    Scene scene;
    GameObject& mover = Ball(scene, "Mover", glm::vec3(0), 0.5f);
    Rigidbody& rb = AddBody(mover, true);
    scene.Step(kStep);
    // Takes effect in the next step, which derives the velocity from the distance: 0.1 m in 0.02 s
    // is 5 m/s.
    rb.MovePosition(glm::vec3(0.1f, 0, 0));
    scene.Step(kStep);
    EXPECT_NEAR(rb.Velocity().x, 0.1f / kStep, 1e-3f);
    EXPECT_NEAR(mover.transform().Position().x, 0.1f, 1e-6f);
    // The derived velocity must not linger, or the body would report motion while standing still.
    scene.Step(kStep);  // no move: it stands still again
    EXPECT_NEAR(glm::length(rb.Velocity()), 0.0f, 1e-5f);
    EXPECT_NEAR(mover.transform().Position().x, 0.1f, 1e-6f);
}

TEST(Triggers, TouchingIsNotYetOverlappingForATriggerButAnyOverlapIs) {
    struct Case {
        float gap;
        bool enters;
    };
    // A negative gap is a depth of overlap. 1 mm apart must stay silent and 1 mm deep must report;
    // a gap of exactly 0 is left untested, as rounding could decide it.
    for (Case c : {Case{0.01f, false}, Case{0.001f, false}, Case{-0.001f, true}, Case{-0.1f, true}}) {
        std::vector<std::string> lines;
        Scene scene;
        Box(scene, "Trigger", glm::vec3(0), glm::vec3(2), true);
        // The box's half side of 1 plus the radius of 0.5 is the touching distance, so the gap is
        // what lies between the surfaces.
        GameObject& ball = Ball(scene, "Ball", glm::vec3(1.0f + 0.5f + c.gap, 0, 0), 0.5f);
        AddBody(ball, true);
        Recorder& r = Record(ball, lines, "B");
        scene.Step(kStep);
        EXPECT_EQ(r.enters, c.enters ? 1 : 0) << "gap " << c.gap;
    }
}

TEST(Triggers, NotificationsReachTheBodysObjectForACollidersChild) {
    std::vector<std::string> lines;
    Scene scene;
    Box(scene, "Trigger", glm::vec3(0), glm::vec3(1), true);
    GameObject& body = scene.CreateGameObject("Body");
    body.transform().SetPosition(glm::vec3(0, 0, 0));
    // This object has a body but no collider of its own: it can hear of the trigger only through
    // its child's collider.
    AddBody(body, true);
    GameObject& child = Ball(scene, "Child", glm::vec3(0), 0.2f);
    child.transform().SetParent(&body.transform());
    child.transform().SetLocalPosition(glm::vec3(0, 0.1f, 0));
    Record(body, lines, "Body");
    Record(child, lines, "Child");
    scene.Step(kStep);
    // Sorted because the test fixes who is told, not which of the two is told first.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Body:TriggerEnter(Trigger)", "Child:TriggerEnter(Trigger)"}));
    EXPECT_EQ(child.GetComponent<SphereCollider>()->AttachedRigidbody(), body.GetComponent<Rigidbody>());
}

TEST(Triggers, StaticCollidersReportNothingToEachOtherButABodyMakesThemCount) {
    std::vector<std::string> lines;
    Scene scene;
    GameObject& trigger = Box(scene, "Trigger", glm::vec3(0), glm::vec3(2), true);
    Recorder& r = Record(trigger, lines, "T");
    // Both static objects overlap the trigger, so the silence in the next step is due to the
    // missing bodies and not to distance.
    Ball(scene, "Static", glm::vec3(0.5f, 0, 0), 0.5f);
    Box(scene, "StaticTrigger", glm::vec3(0.2f, 0, 0), glm::vec3(1), true);
    scene.Step(kStep);
    EXPECT_EQ(r.enters, 0);
    GameObject& moving = Ball(scene, "WithBody", glm::vec3(-0.5f, 0, 0), 0.5f);
    AddBody(moving, true);
    scene.Step(kStep);
    // The whole log, not just the count: adding a body to one object must not wake the contacts
    // between the static ones.
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerEnter(WithBody)"}));
}

TEST(Triggers, ColliderSwitchedOffAndOnWhileOverlappingReportsExitThenEnterAgain) {
    std::vector<std::string> lines;
    Scene scene;
    GameObject& trigger = Box(scene, "Trigger", glm::vec3(0), glm::vec3(2), true);
    Record(trigger, lines, "T");
    GameObject& mover = Ball(scene, "Mover", glm::vec3(0), 0.5f);
    AddBody(mover, true);
    Record(mover, lines, "M");
    auto* sphere = mover.GetComponent<SphereCollider>();
    scene.Step(kStep);
    ASSERT_EQ(lines, (std::vector<std::string>{"T:TriggerEnter(Mover)", "M:TriggerEnter(Trigger)"}));

    // Off and on between two steps.
    lines.clear();
    // Both switches fall between two steps, so a comparison of the enabled state from step to step
    // would see no change. The contact must still count as ended.
    sphere->SetEnabled(false);
    sphere->SetEnabled(true);
    scene.Step(kStep);
    // Both sides hear the old contact's exit before the new one's enter, all in one step and with
    // no stay.
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerExit(Mover)", "M:TriggerExit(Trigger)", "T:TriggerEnter(Mover)",
                                               "M:TriggerEnter(Trigger)"}));

    // Off for a while: one exit, then silence, then a fresh enter.
    lines.clear();
    sphere->SetEnabled(false);
    scene.Step(kStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerExit(Mover)", "M:TriggerExit(Trigger)"}));
    lines.clear();
    scene.Step(kStep);
    EXPECT_TRUE(lines.empty());
    sphere->SetEnabled(true);
    scene.Step(kStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerEnter(Mover)", "M:TriggerEnter(Trigger)"}));
    lines.clear();
    // After the fresh enter the contact carries on as an ordinary one.
    scene.Step(kStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerStay(Mover)", "M:TriggerStay(Trigger)"}));
}

TEST(Triggers, DeactivatedObjectLeavesTheTriggerAndItsComponentsHearNothing) {
    std::vector<std::string> lines;
    Scene scene;
    GameObject& trigger = Box(scene, "Trigger", glm::vec3(0), glm::vec3(2), true);
    Record(trigger, lines, "T");
    GameObject& mover = Ball(scene, "Mover", glm::vec3(0), 0.5f);
    AddBody(mover, true);
    Record(mover, lines, "M");
    scene.Step(kStep);
    lines.clear();
    mover.SetActive(false);
    scene.Step(kStep);
    // Unlike a disabled collider, an inactive object takes its recorder down with it: the
    // trigger's side alone hears the exit.
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerExit(Mover)"}));
    lines.clear();
    mover.SetActive(true);
    scene.Step(kStep);
    // Coming back counts as a new contact, and the mover's recorder hears again.
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerEnter(Mover)", "M:TriggerEnter(Trigger)"}));
}

TEST(Triggers, TurningIntoATriggerEndsSolidContactsAndStartsTriggerOnes) {
    std::vector<std::string> lines;
    Scene scene;
    GameObject& zone = Box(scene, "Zone", glm::vec3(0), glm::vec3(2));
    Record(zone, lines, "Z");
    // The ball's underside is at 0.3 and the box's top at 1, so they overlap from the first step.
    GameObject& ball = Ball(scene, "Ball", glm::vec3(0, 0.8f, 0), 0.5f);
    AddBody(ball, false, false);
    scene.Step(kStep);
    ASSERT_EQ(lines, (std::vector<std::string>{"Z:CollisionEnter(Ball)"}));
    lines.clear();
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
    // The solid contact may have pushed the ball outwards; placing it at the centre makes sure
    // that it overlaps the new trigger.
    ball.GetComponent<Rigidbody>()->SetPosition(glm::vec3(0));  // well inside now
    scene.Step(kStep);
    // The change of kind is not carried over as a stay: the solid contact is closed before the
    // trigger contact opens.
    EXPECT_EQ(lines, (std::vector<std::string>{"Z:CollisionExit(Ball)", "Z:TriggerEnter(Ball)"}));
}

TEST(Triggers, IgnoredLayerPairsHaveNoContactsUntilTheMatrixAllowsThemAgain) {
    std::vector<std::string> lines;
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    world.IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped: the matrix must be symmetric.
    EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 8));
    GameObject& trigger = Box(scene, "Trigger", glm::vec3(0), glm::vec3(2), true);
    trigger.SetLayer(9);
    Recorder& r = Record(trigger, lines, "T");
    GameObject& mover = Ball(scene, "Mover", glm::vec3(0), 0.5f);
    mover.SetLayer(8);
    AddBody(mover, true);
    scene.Step(kStep);
    EXPECT_EQ(r.enters, 0);
    // The false allows the pair again. Nothing has moved, so the enter comes from the change in
    // the matrix alone.
    world.IgnoreLayerCollision(8, 9, false);
    scene.Step(kStep);
    EXPECT_EQ(r.enters, 1);
    // Moving an object to an ignored layer ends its contact.
    mover.SetLayer(9);
    // The mover now shares layer 9 with the trigger, so it is the pair of the layer with itself
    // that has to be ignored.
    world.IgnoreLayerCollision(9, 9);
    scene.Step(kStep);
    EXPECT_EQ(r.exits, 1);
    // Out-of-range layers are refused.
    LogCapture capture;
    // A refusal shows as one logged error.
    world.IgnoreLayerCollision(32, 0);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

namespace {

// Destroys an object (deferred or at once) from inside its enter notification.
class DestroyOnEnter : public Component {
public:
    enum class What { OtherDeferred, OtherNow, SelfDeferred };
    What what = What::OtherDeferred;
    int* calls = nullptr;  // outlives the component, which may destroy itself
    void OnTriggerEnter(Collider& other) override {
        // Counted before anything is destroyed. `calls` is not checked for null, so it must be set
        // before the first step.
        ++*calls;
        switch (what) {
            case What::OtherDeferred: scene().Destroy(&other.gameObject()); break;
            // The other object is gone when this returns, so `other` must not be used after it.
            case What::OtherNow: scene().DestroyImmediate(&other.gameObject()); break;
            case What::SelfDeferred: scene().Destroy(&gameObject()); break;
        }
    }
};

}  // namespace

TEST(Triggers, DestroyingAnObjectDuringOnTriggerEnterIsSafe) {
    using W = DestroyOnEnter::What;
    struct Case {
        W what;
        int triggerRecorderEnters;  // the recorder sits after the destroyer on the trigger
        int moverEnters;
        bool moversSurvive;
    };
    // Deferred destruction lets the step's notifications finish; an immediate one cuts off
    // everything that would have named the dead collider. No exits name a destroyed collider.
    for (Case c : {Case{W::OtherDeferred, 3, 3, false}, Case{W::OtherNow, 0, 0, false},
                   Case{W::SelfDeferred, 3, 3, true}}) {
        std::vector<std::string> lines;
        LogCapture capture;
        Scene scene;
        auto& world = scene.AddSystem<PhysicsWorld>();
        GameObject& trigger = Box(scene, "Trigger", glm::vec3(0), glm::vec3(2), true);
        int calls = 0;
        // Added before the recorder so that it acts first: the recorder then shows what is still
        // delivered after the destruction.
        auto& destroyer = trigger.AddComponent<DestroyOnEnter>();
        destroyer.what = c.what;
        destroyer.calls = &calls;
        Recorder& triggerRecorder = Record(trigger, lines, "T");
        // The recorder may be destroyed with the trigger; this reference then tests false, where
        // the plain one would dangle.
        Ref<Recorder> triggerRef(&triggerRecorder);
        std::vector<Ref<GameObject>> movers;
        int moverEnters = 0;
        const char* names[] = {"M0", "M1", "M2"};
        for (int i = 0; i < 3; ++i) {
            // Centres at x = 0, 0.1 and 0.2 with radius 0.3 lie well inside the box, so one step
            // brings three enters for the destroyer.
            GameObject& m = Ball(scene, names[i], glm::vec3(0.1f * i, 0, 0), 0.3f);
            AddBody(m, true);
            Record(m, lines, names[i]);
            movers.emplace_back(&m);
        }
        scene.Step(kStep);
        // rfind with position 0 tests for a prefix. The trigger's own lines contain "(M0)" as well
        // but start with T, so they are not counted.
        for (auto& l : lines) moverEnters += l.rfind("M", 0) == 0 && l.find("TriggerEnter") != std::string::npos;
        // Three in every case: a deferred destruction of itself does not silence the destroyer
        // within the step, and destroying one mover at once does not cost it the others.
        EXPECT_EQ(calls, 3);
        if (triggerRef) {
            EXPECT_EQ(triggerRef->enters, c.triggerRecorderEnters);
        }
        // Counted from the log as well, because it survives when the trigger and its recorder do
        // not.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("T:TriggerEnter", 0) == 0; }),
                  c.triggerRecorderEnters);
        EXPECT_EQ(moverEnters, c.moverEnters);
        lines.clear();
        scene.Step(kStep);
        scene.Step(kStep);
        // Two further steps bring neither stays nor exits. lines.front() is evaluated only when
        // the check fails, and then the list is not empty.
        EXPECT_TRUE(lines.empty()) << lines.front();
        // Where the trigger destroys itself the movers must survive; in the other two cases their
        // references must read as null.
        for (auto& m : movers) EXPECT_EQ(m.IsNull(), !c.moversSurvive);
        EXPECT_EQ(world.ContactCount(), 0u);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    }
}

namespace {

// Creates a second trigger where the other collider is, from inside a notification.
class SpawnOnEnter : public Component {
public:
    Ref<GameObject> spawned;
    void OnTriggerEnter(Collider& other) override {
        // One box per spawner: a later enter finds the reference set and returns.
        if (spawned) return;
        GameObject& go = Box(scene(), "Spawned", other.transform().Position(), glm::vec3(1), true);
        spawned.Reset(&go);
    }
};

}  // namespace

TEST(Triggers, ColliderCreatedInANotificationTakesPartFromTheNextStep) {
    std::vector<std::string> lines;
    Scene scene;
    GameObject& trigger = Box(scene, "Trigger", glm::vec3(0), glm::vec3(2), true);
    auto& spawner = trigger.AddComponent<SpawnOnEnter>();
    GameObject& mover = Ball(scene, "Mover", glm::vec3(0), 0.3f);
    AddBody(mover, true);
    Record(mover, lines, "M");
    scene.Step(kStep);
    // The new box already overlaps the mover, yet this step still reports the old trigger alone.
    EXPECT_EQ(lines, (std::vector<std::string>{"M:TriggerEnter(Trigger)"}));
    ASSERT_TRUE(spawner.spawned);
    lines.clear();
    scene.Step(kStep);
    // The new box's enter is listed ahead of the stay of the older contact.
    EXPECT_EQ(lines, (std::vector<std::string>{"M:TriggerEnter(Spawned)", "M:TriggerStay(Trigger)"}));
}

TEST(Triggers, DisablingTheOtherColliderFromANotificationSkipsItsLaterNotifications) {
    // The trigger switches the mover's collider off on enter: both sides still hear that enter,
    // the exit follows at the next step, and no stay is ever reported.
    struct SwitchOff : Component {
        // Runs in the middle of the delivery, ahead of the recorder added after it and before the
        // mover's own notification.
        void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
    };
    std::vector<std::string> lines;
    Scene scene;
    GameObject& trigger = Box(scene, "Trigger", glm::vec3(0), glm::vec3(2), true);
    trigger.AddComponent<SwitchOff>();
    Record(trigger, lines, "T");
    GameObject& mover = Ball(scene, "Mover", glm::vec3(0), 0.3f);
    AddBody(mover, true);
    Record(mover, lines, "M");
    scene.Step(kStep);
    // The second step delivers the exits; the third shows that nothing comes after them.
    scene.Step(kStep);
    scene.Step(kStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerEnter(Mover)", "M:TriggerEnter(Trigger)", "T:TriggerExit(Mover)",
                                               "M:TriggerExit(Trigger)"}));
}

TEST(Triggers, AThrowingHandlerIsLoggedAndTheOthersStillHear) {
    struct Thrower : Component {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    std::vector<std::string> lines;
    LogCapture capture;
    Scene scene;
    GameObject& trigger = Box(scene, "Trigger", glm::vec3(0), glm::vec3(2), true);
    // Placed before the recorder, so the exception is thrown before the recorder's turn and would
    // cost it the enter if it were not caught per handler.
    trigger.AddComponent<Thrower>();
    Record(trigger, lines, "T");
    GameObject& mover = Ball(scene, "Mover", glm::vec3(0), 0.3f);
    AddBody(mover, true);
    scene.Step(kStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerEnter(Mover)"}));
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST(Triggers, SlowSidewaysExitIsReportedInTheStepTheShapesSeparate) {
    // A mover lying across the top of a box trigger slides off its side by 5 mm per step: the exit
    // comes in the step the shapes part, for each kind of shape (box edges are not rounded off).
    enum class Shape { Sphere, Capsule, Box };
    struct Case {
        Shape shape;
        float startX;
        std::int64_t exitStep;
    };
    // Sphere and capsule (radius 0.25, centre 0.15 above the top face) clear the edge at
    // x > 0.7; the box (0.5 wide) clears the side at x > 0.75.
    for (Case c : {Case{Shape::Sphere, 0.6025f, 20}, Case{Shape::Capsule, 0.6025f, 20}, Case{Shape::Box, 0.6525f, 20}}) {
        // With the centre 0.15 above the top face, a radius of 0.25 reaches sqrt(0.25^2 - 0.15^2)
        // = 0.2 sideways at that height; added to the edge at 0.5 this gives the 0.7.
        Scene scene;
        StepLog log(scene);
        Box(scene, "Trigger", glm::vec3(0), glm::vec3(1), true);
        GameObject& mover = scene.CreateGameObject("Mover");
        switch (c.shape) {
            case Shape::Sphere: mover.AddComponent<SphereCollider>().SetRadius(0.25f); break;
            case Shape::Capsule: {
                auto& capsule = mover.AddComponent<CapsuleCollider>();
                capsule.SetRadius(0.25f);
                capsule.SetHeight(1.0f);
                capsule.SetDirection(2);  // along Z, so its round side faces the box's edge
                break;
            }
            case Shape::Box: mover.AddComponent<BoxCollider>().SetSize(glm::vec3(0.5f)); break;
        }
        // At this height the round shapes reach down to 0.4 and so does the box, 0.1 below the
        // trigger's top face.
        mover.transform().SetPosition(glm::vec3(c.startX, 0.65f, 0));
        AddBody(mover, true);
        mover.AddComponent<Mover>().velocity = glm::vec3(0.005f / kStep, 0, 0);
        Record(mover, log.lines, "M");
        // Ten steps beyond the expected exit, so one that comes late is recorded with its real
        // step instead of missing.
        log.Step(30);
        // x after step k is startX + 0.005 k: 2.5 mm short of clear at k = 19, 2.5 mm clear at 20.
        const int shape = static_cast<int>(c.shape);
        // The mover starts in overlap; the single enter also shows that the contact does not
        // flicker near the edge.
        EXPECT_EQ(log.StepsOf("M:TriggerEnter(Trigger)"), std::vector<std::int64_t>{1}) << shape;
        EXPECT_EQ(log.StepsOf("M:TriggerExit(Trigger)"), std::vector<std::int64_t>{c.exitStep}) << shape;
    }
}

TEST(Triggers, ContactsOfABodyWithSeveralCollidersNameTheColliderThatTouches) {
    std::vector<std::string> lines;
    Scene scene;
    // Covers x from 2 to 4: Right, centred at 2, reaches in, while Left at -2 is far away.
    GameObject& trigger = Box(scene, "Trigger", glm::vec3(3, 0, 0), glm::vec3(2), true);
    Record(trigger, lines, "T");
    GameObject& body = scene.CreateGameObject("Body");
    AddBody(body, true);
    for (float x : {-2.0f, 2.0f}) {
        GameObject& part = Ball(scene, x < 0 ? "Left" : "Right", glm::vec3(0), 0.5f);
        part.transform().SetParent(&body.transform(), false);
        part.transform().SetLocalPosition(glm::vec3(x, 0, 0));
    }
    scene.Step(kStep);
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerEnter(Right)"}));
    lines.clear();
    // A move of 5 takes Left from -2 to 3, the trigger's centre, and Right from 2 to 7.
    body.GetComponent<Rigidbody>()->MovePosition(glm::vec3(5, 0, 0));  // Left now in, Right out
    scene.Step(kStep);
    // The same body is inside before and after, so contacts tracked per body would report a stay;
    // tracked per collider, one ends and the other begins.
    EXPECT_EQ(lines, (std::vector<std::string>{"T:TriggerExit(Right)", "T:TriggerEnter(Left)"}));
}

// A collider that has stood still for a while is compared by its pose's change count: a move of
// an object above it, or a change of its layer alone, still reaches the contacts.
TEST(Triggers, ASettledTriggerFollowsAMoveAboveItAndAChangeOfItsLayer) {
    std::vector<std::string> lines;
    Scene scene;
    auto& world = scene.AddSystem<PhysicsWorld>();
    // Has no effect yet: the trigger starts outside layer 3 and is put there near the end.
    world.IgnoreLayerCollision(3, 4);
    GameObject& holder = scene.CreateGameObject("Holder");
    GameObject& trigger = Box(scene, "Trigger", glm::vec3(0), glm::vec3(2), true);
    trigger.transform().SetParent(&holder.transform());
    Recorder& r = Record(trigger, lines, "T");
    GameObject& ball = Ball(scene, "Ball", glm::vec3(0), 0.5f);
    ball.SetLayer(4);
    AddBody(ball, true, false);
    // Lets the trigger stand still long enough to count as settled; the later loops of five do the
    // same before the next change.
    for (int i = 0; i < 5; ++i) scene.Step(kStep);
    ASSERT_EQ(r.enters, 1);
    // The trigger's local position stays the same; its world position follows the holder to x =
    // 10, away from the ball.
    holder.transform().SetPosition({10, 0, 0});
    scene.Step(kStep);
    EXPECT_EQ(r.exits, 1);
    for (int i = 0; i < 5; ++i) scene.Step(kStep);
    holder.transform().SetPosition({0, 0, 0});
    scene.Step(kStep);
    EXPECT_EQ(r.enters, 2);
    for (int i = 0; i < 5; ++i) scene.Step(kStep);
    trigger.SetLayer(3);  // now ignored with the ball's layer; nothing moved
    scene.Step(kStep);
    EXPECT_EQ(r.exits, 2);
    // Back on an allowed layer the overlap counts as a new contact, again without any movement.
    trigger.SetLayer(0);
    scene.Step(kStep);
    EXPECT_EQ(r.enters, 3);
}
