/*
 * Runs small physics scenes step by step and checks what the trigger and collision components
 * report and which contacts they keep listed. Trigger tests put kinematic balls in and out of a
 * box volume; collision tests drop a dynamic ball onto a floor. Contacts are found during a step,
 * so a test subscribes first, then steps, and reads the list before a later step changes it. The
 * event components filter by tag and keep a list, while the two detectors just forward one kind of
 * contact to a single callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "utils/ColliderEvent.h"
#include "utils/CollisionDetector.h"
#include "utils/TriggerDetector.h"
#include "utils/TriggerEvent.h"

using namespace Engine;
using namespace Quillon::Utils;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

// A kinematic ball that can be put anywhere; moves take effect at the next step.
struct Visitor {
    // Both pointers refer to things owned by the scene and dangle once the object is destroyed.
    GameObject* object;
    Rigidbody* body;
};

Visitor MakeVisitor(Scene& scene, const std::string& tag, const glm::vec3& at, float radius = 0.3f) {
    GameObject& go = scene.CreateGameObject("Visitor_" + tag);
    go.SetTag(tag);
    go.transform().SetPosition(at);
    go.AddComponent<SphereCollider>().SetRadius(radius);
    auto& rb = go.AddComponent<Rigidbody>();
    // Kinematic, so gravity does not pull the ball out of the volume between steps and its
    // position is decided by the test alone.
    rb.SetIsKinematic(true);
    return {&go, &rb};
}

// A trigger volume 2 m wide at the origin with a TriggerEvent that counts its notifications.
struct Counted {
    TriggerEvent* events;
    int entered = 0, stayed = 0, exited = 0;
};

// The listeners hold a reference to the counters, so the Counted object must stay at its address
// for as long as the scene can still send notifications.
void Count(Counted& c) {
    c.events->OnTriggerEnteredEvent.Subscribe([&c](Collider&) { ++c.entered; });
    c.events->OnTriggerStayEvent.Subscribe([&c](Collider&) { ++c.stayed; });
    c.events->OnTriggerExitedEvent.Subscribe([&c](Collider&) { ++c.exited; });
}

TriggerEvent& MakeTriggerVolume(Scene& scene, std::vector<std::string> include = {},
                                std::vector<std::string> exclude = {}) {
    GameObject& go = scene.CreateGameObject("Volume");
    auto& box = go.AddComponent<BoxCollider>();
    // Centred on the origin, the box reaches 1 m to each side; visitors sent to 9 or 10 are well
    // clear of it.
    box.SetSize(glm::vec3(2));
    box.SetIsTrigger(true);
    auto& events = go.AddComponent<TriggerEvent>();
    // The filters are set before the first step, so they already apply to the first contact. Both
    // lists empty lets any tag count.
    events.TagFilter = std::move(include);
    events.TagFilterExclude = std::move(exclude);
    return events;
}

}  // namespace

TEST(TriggerEvent, StartsWithOneSilentListenerPerNotificationAndNothingInside) {
    Scene scene;
    TriggerEvent& events = MakeTriggerVolume(scene);
    // The component starts with a listener of its own on each event, so a count of 1 here does not
    // mean that someone has subscribed.
    EXPECT_EQ(events.OnTriggerEnteredEvent.Count(), 1u);
    EXPECT_EQ(events.OnTriggerStayEvent.Count(), 1u);
    EXPECT_EQ(events.OnTriggerExitedEvent.Count(), 1u);
    EXPECT_TRUE(events.GetEnteredObjects().empty());
    scene.Step(kStep);
    EXPECT_TRUE(events.GetEnteredObjects().empty());
}

TEST(TriggerEvent, TagFiltersDecideWhichCollidersCountInAllThreeCases) {
    struct Case {
        std::vector<std::string> include, exclude;
        std::string tag;
        bool counts;
    };
    const std::vector<Case> cases = {
        {{}, {}, "Guest", true},
        {{"Player"}, {}, "Guest", false},
        {{"Player"}, {}, "Player", true},
        {{"Player", "Staff"}, {}, "Staff", true},
        {{}, {"Guest"}, "Guest", false},
        {{}, {"Guest"}, "Player", true},
        {{"Player"}, {"Player"}, "Player", false},  // in both lists: ignored
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps contacts and list entries from leaking into the next
        // one.
        Scene scene;
        Counted counted{&MakeTriggerVolume(scene, c.include, c.exclude)};
        Count(counted);
        Visitor v = MakeVisitor(scene, c.tag, glm::vec3(0));
        scene.Step(kStep);
        // Read right after the entering step, because by the end of the case the visitor has left
        // and the list is empty either way.
        const std::size_t inside = counted.events->GetEnteredObjects().size();
        scene.Step(kStep);
        // Three steps give one notification of each kind: the first enters, the second stays, and
        // the third applies this move and exits. The steps that enter and exit do not also count
        // as a stay, hence 1 for stayed.
        v.body->MovePosition(glm::vec3(10, 0, 0));
        scene.Step(kStep);
        const int n = c.counts ? 1 : 0;
        EXPECT_EQ(counted.entered, n) << c.tag;
        EXPECT_EQ(inside, static_cast<std::size_t>(n)) << c.tag;
        EXPECT_EQ(counted.stayed, n) << c.tag;
        EXPECT_EQ(counted.exited, n) << c.tag;
        EXPECT_TRUE(counted.events->GetEnteredObjects().empty()) << c.tag;
    }
}

TEST(TriggerEvent, KeepsCollidersInOrderOfEntryAndTheListIsUpdatedBeforeListenersHear) {
    Scene scene;
    TriggerEvent& events = MakeTriggerVolume(scene);
    std::vector<std::size_t> sizesSeen;
    events.OnTriggerEnteredEvent.Subscribe([&](Collider&) { sizesSeen.push_back(events.GetEnteredObjects().size()); });
    events.OnTriggerExitedEvent.Subscribe([&](Collider&) { sizesSeen.push_back(events.GetEnteredObjects().size()); });
    // A is created first but starts outside, at 5, so it enters after B. A list in order of
    // creation would therefore show up as the wrong order below.
    Visitor a = MakeVisitor(scene, "A", glm::vec3(5, 0, 0));
    Visitor b = MakeVisitor(scene, "B", glm::vec3(0));
    scene.Step(kStep);
    a.body->MovePosition(glm::vec3(0));
    scene.Step(kStep);
    ASSERT_EQ(events.GetEnteredObjects().size(), 2u);
    EXPECT_EQ(events.GetEnteredObjects()[0]->gameObject().Tag(), "B");
    EXPECT_EQ(events.GetEnteredObjects()[1]->gameObject().Tag(), "A");
    b.body->MovePosition(glm::vec3(9, 0, 0));
    scene.Step(kStep);
    ASSERT_EQ(events.GetEnteredObjects().size(), 1u);
    EXPECT_EQ(events.GetEnteredObjects()[0]->gameObject().Tag(), "A");
    // B enters and the listener sees 1, A enters and it sees 2, B leaves and it sees 1. Updating
    // the list after the listeners had been called would give 0, 1, 2 instead.
    EXPECT_EQ(sizesSeen, (std::vector<std::size_t>{1, 2, 1}));
}

TEST(TriggerEvent, SameColliderEnteringTwiceIsListedTwiceAndOneExitRemovesOne) {
    // Two trigger volumes on one object: a ball touching both enters it twice.
    Scene scene;
    GameObject& go = scene.CreateGameObject("Twin");
    for (float x : {-1.0f, 1.0f}) {
        auto& box = go.AddComponent<BoxCollider>();
        box.SetCenter(glm::vec3(x, 0, 0));
        // The boxes span -1.75 to -0.25 and 0.25 to 1.75 along x. A ball of radius 0.5 at the
        // origin covers -0.5 to 0.5 and so touches both across the gap.
        box.SetSize(glm::vec3(1.5f));
        box.SetIsTrigger(true);
    }
    auto& events = go.AddComponent<TriggerEvent>();
    Visitor v = MakeVisitor(scene, "Guest", glm::vec3(0), 0.5f);
    scene.Step(kStep);
    ASSERT_EQ(events.GetEnteredObjects().size(), 2u);
    // Both entries point to the same collider: the list holds one entry per contact and is not a
    // set.
    EXPECT_EQ(events.GetEnteredObjects()[0].Get(), events.GetEnteredObjects()[1].Get());
    v.body->MovePosition(glm::vec3(-1, 0, 0));  // now inside the left volume only
    scene.Step(kStep);
    // At -1 the ball covers -1.5 to -0.5 and has left the right box. That single exit must take
    // away one entry, not all entries for the collider.
    ASSERT_EQ(events.GetEnteredObjects().size(), 1u);
    EXPECT_EQ(events.GetEnteredObjects()[0]->gameObject().Tag(), "Guest");
}

TEST(TriggerEvent, WithNoSubscribersContactsStillUpdateTheList) {
    Scene scene;
    TriggerEvent& events = MakeTriggerVolume(scene);
    // Clear also removes the listener the component starts with, so the events are truly empty and
    // the list has to be kept up without them.
    events.OnTriggerEnteredEvent.Clear();
    events.OnTriggerStayEvent.Clear();
    events.OnTriggerExitedEvent.Clear();
    Visitor v = MakeVisitor(scene, "Guest", glm::vec3(0));
    scene.Step(kStep);
    EXPECT_EQ(events.GetEnteredObjects().size(), 1u);
    v.body->MovePosition(glm::vec3(10, 0, 0));
    scene.Step(kStep);
    EXPECT_TRUE(events.GetEnteredObjects().empty());
}

TEST(TriggerEvent, ListenersAreCalledInSubscriptionOrder) {
    Scene scene;
    TriggerEvent& events = MakeTriggerVolume(scene);
    std::vector<int> order;
    // i is captured by value because it changes with the loop; order is shared by reference to
    // collect the sequence.
    for (int i = 0; i < 3; ++i) events.OnTriggerEnteredEvent.Subscribe([&order, i](Collider&) { order.push_back(i); });
    MakeVisitor(scene, "Guest", glm::vec3(0));
    scene.Step(kStep);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(TriggerEvent, DestroyedCollidersDropOutOfTheList) {
    Scene scene;
    TriggerEvent& events = MakeTriggerVolume(scene);
    Visitor v = MakeVisitor(scene, "Guest", glm::vec3(0));
    MakeVisitor(scene, "Other", glm::vec3(0.5f, 0, 0));
    scene.Step(kStep);
    ASSERT_EQ(events.GetEnteredObjects().size(), 2u);
    // The visitor is destroyed while inside, without moving out first. Its entry must be gone
    // after the next step, and v must not be used from there on.
    scene.Destroy(v.object);
    scene.Step(kStep);
    ASSERT_EQ(events.GetEnteredObjects().size(), 1u);
    EXPECT_EQ(events.GetEnteredObjects()[0]->gameObject().Tag(), "Other");
}

namespace {

// A floor with a ColliderEvent and a dynamic ball dropped onto it.
struct Landing {
    // The scene owns the floor's component, the ball and its body, so these pointers must not
    // outlive it.
    ColliderEvent* events;
    GameObject* ball;
    Rigidbody* body;
};

Landing MakeLanding(Scene& scene, const std::string& ballTag, std::vector<std::string> include = {},
                    std::vector<std::string> exclude = {}) {
    GameObject& floor = scene.CreateGameObject("Floor");
    floor.transform().SetPosition(glm::vec3(0, -0.5f, 0));
    // The box is 1 m high and centred at y = -0.5, which puts its top at y = 0. The ball has
    // radius 0.5 and starts at y = 1, so it has half a metre to fall before it touches.
    floor.AddComponent<BoxCollider>().SetSize(glm::vec3(20, 1, 20));
    auto& events = floor.AddComponent<ColliderEvent>();
    events.TagFilter = std::move(include);
    events.TagFilterExclude = std::move(exclude);
    GameObject& ball = scene.CreateGameObject("Ball");
    ball.SetTag(ballTag);
    ball.transform().SetPosition(glm::vec3(0, 1, 0));
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    // Left non-kinematic, unlike the visitors, so that gravity brings the ball down and the
    // physics step produces a real collision.
    auto& rb = ball.AddComponent<Rigidbody>();
    return {&events, &ball, &rb};
}

}  // namespace

TEST(ColliderEvent, RecordsCollisionsOfCountedTagsUntilTheyEnd) {
    struct Case {
        std::vector<std::string> include, exclude;
        bool counts;
    };
    // The ball's tag is the same throughout and the filters vary: no filter, included, not
    // included, and in both lists, where the exclusion wins.
    for (const Case& c : {Case{{}, {}, true}, Case{{"Ball"}, {}, true}, Case{{"Player"}, {}, false},
                          Case{{"Ball"}, {"Ball"}, false}}) {
        Scene scene;
        Landing l = MakeLanding(scene, "Ball", c.include, c.exclude);
        int entered = 0, stayed = 0, exited = 0;
        l.events->OnColliderEnteredEvent.Subscribe([&](const Collision&) { ++entered; });
        l.events->OnColliderStayEvent.Subscribe([&](const Collision&) { ++stayed; });
        l.events->OnColliderExitedEvent.Subscribe([&](const Collision& col) {
            ++exited;
            // An ending collision carries no contact points, so exit listeners must not index into
            // contacts.
            EXPECT_TRUE(col.contacts.empty());
        });
        // 50 steps of 0.02 s make one simulated second, enough for the ball to land and go on
        // resting on the floor.
        for (int i = 0; i < 50; ++i) scene.Step(kStep);
        ASSERT_EQ(l.events->GetEnteredObjects().size(), c.counts ? 1u : 0u);
        if (c.counts) {
            // This refers to an entry inside the component's list, so it is read here, before the
            // step below empties that list.
            const Collision& record = l.events->GetEnteredObjects()[0];
            EXPECT_EQ(record.gameObject(), l.ball);
            EXPECT_EQ(record.rigidbody.Get(), l.body);
            EXPECT_FALSE(record.contacts.empty());
            EXPECT_NEAR(record.contacts[0].normal.y, -1.0f, 1e-3f) << "from the other (the ball) towards the floor";
        }
        // Puts the ball well above the floor at once; the following step finds the contact gone
        // and reports the exit.
        l.body->SetPosition(glm::vec3(0, 5, 0));
        scene.Step(kStep);
        EXPECT_EQ(entered, c.counts ? 1 : 0);
        if (c.counts) {
            // A loose bound on purpose: the exact number of stays depends on the step in which the
            // ball lands.
            EXPECT_GT(stayed, 10);
        } else {
            EXPECT_EQ(stayed, 0);
        }
        EXPECT_EQ(exited, c.counts ? 1 : 0);
        EXPECT_TRUE(l.events->GetEnteredObjects().empty());
    }
}

TEST(TriggerDetector, ForwardsEveryContinuingStepUnfilteredAndToleratesNoCallback) {
    Scene scene;
    GameObject& go = scene.CreateGameObject("Volume");
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(glm::vec3(2));
    box.SetIsTrigger(true);
    auto& detector = go.AddComponent<TriggerDetector>();
    Visitor v = MakeVisitor(scene, "Anything", glm::vec3(0));
    // Running this step without a callback also shows that an unset one is tolerated.
    scene.Step(kStep);  // enter: not forwarded, and no callback is set yet
    std::vector<Collider*> seen;
    detector.OnTriggerStayThis = [&](Collider& c) { seen.push_back(&c); };
    scene.Step(kStep);
    scene.Step(kStep);
    // The two steps above are the stays. The step after this move is the exit and the last one has
    // no contact, so neither adds to the two entries expected.
    v.body->MovePosition(glm::vec3(10, 0, 0));
    scene.Step(kStep);
    scene.Step(kStep);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], v.object->GetComponent<SphereCollider>());
}

TEST(CollisionDetector, ForwardsOnlyTheBeginningOfACollision) {
    Scene scene;
    Landing l = MakeLanding(scene, "Ball");
    // Added to the same floor object as the ColliderEvent, so both components hear of the same
    // landing.
    auto& detector = l.events->gameObject().AddComponent<CollisionDetector>();
    std::vector<const GameObject*> seen;
    detector.OnCollisionEnterThis = [&](const Collision& c) { seen.push_back(c.gameObject()); };
    for (int i = 0; i < 50; ++i) scene.Step(kStep);
    // The ball goes on resting on the floor for the remaining steps, yet just one entry appears,
    // since continuing contact is not forwarded.
    EXPECT_EQ(seen, (std::vector<const GameObject*>{l.ball}));
    detector.OnCollisionEnterThis = nullptr;
    // Lifting the ball to y = 2 ends the contact, so the fall back down is a new collision that
    // would be forwarded if a callback were still set.
    l.body->SetPosition(glm::vec3(0, 2, 0));
    for (int i = 0; i < 50; ++i) scene.Step(kStep);  // lands again with no callback set
    EXPECT_EQ(seen.size(), 1u);
}
