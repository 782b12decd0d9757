/*
 * Steers a test actor through a baked level with two steering states and checks the direction they
 * hand it, the target they pick and the flags they raise. The fixture puts the walker and a
 * separate planning agent at the same point, then a case wires a state to both and calls Init.
 * Short cases call the state by hand and read the walker's direction. The long walks wrap the
 * state in a State, start the controller and step the level until arrival, with the walker running
 * the controller and then moving along the direction it was given.
 */
#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "characters/FollowPath.h"
#include "characters/GoToTargetPosition.h"
#include "characters/PolyPath.h"
#include "characters/StateMachine.h"
#include "framework/persistent/PPrefFloat.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/store/MemoryStore.h"
#include "support/characters/CharacterTestLevel.h"

namespace Quillon {
namespace {

// Walks where it is told at `speed`, scaled by the strength, in its Update; it runs the state
// machine first, as a character would.
class Walker : public Engine::Component, public GoToTargetPosition::IMoveActor, public StateMachine::FollowPath::IMovingActor {
public:
    StateMachine::Controller* controller = nullptr;
    glm::vec3 direction{0};
    // Counted so that a case can tell no call at all from a call that passed zero.
    int directionCalls = 0;
    float speed = 4;

    void Update() override {
        if (controller) controller->Update();
        // Height is dropped so the walk stays level. The 0.01 limit keeps normalize away from a
        // zero vector, which is what a stopped actor holds; past it the step is `speed` times the
        // frame time.
        glm::vec3 flat(direction.x, 0, direction.z);
        if (glm::length(flat) > 0.01f) transform().Translate(glm::normalize(flat) * speed * scene().GetTime().DeltaTime());
    }
    void SetMoveDirection(const glm::vec3& d) override {
        direction = d;
        ++directionCalls;
    }
    glm::vec3 GetPosition() const override { return transform().Position(); }
};

struct SteeringTest : ::testing::Test {
    LcTest::CharacterTestLevel level{false};
    Engine::MemoryStore store;
    Walker* walker = nullptr;
    Engine::NavMeshAgent* agent = nullptr;
    StateMachine::Controller controller;

    void SetUp() override {
        // An island the floor does not reach.
        level.AddBlock("Island", {30, -0.25f, 0}, {4, 0.5f, 4}, true);
        level.Bake();
        walker = &level.scene.CreateGameObject("walker").AddComponent<Walker>();
        auto& agentObject = level.scene.CreateGameObject("planner");
        agent = &agentObject.AddComponent<Engine::NavMeshAgent>();
        // The walker moves itself, so the agent sits on an object of its own and is used for
        // planning only.
        agent->SetUpdatePosition(false);
        agent->SetUpdateRotation(false);
        Place({0, 0.5f, -5});
    }
    // Moves both objects together, so that the walker and the agent start a case from the same
    // point.
    void Place(const glm::vec3& p) {
        walker->transform().SetPosition(p);
        agent->Warp(p);
    }
    // Makes a new object per call, so an earlier marker keeps its place when a case aims a second
    // time.
    Engine::Transform& Marker(const glm::vec3& p) {
        auto& t = level.scene.CreateGameObject("marker").transform();
        t.SetPosition(p);
        return t;
    }
    PolyPath& Path(std::vector<glm::vec3> points) {
        auto& path = level.scene.CreateGameObject("path").AddComponent<PolyPath>();
        // Drops whatever points a new PolyPath may hold, so the indices in a case are those of the
        // list it passes.
        path.points.clear();
        for (const auto& p : points) path.points.push_back({p, {}});
        return path;
    }
};

// ---- FollowPath ----

struct FollowPathCase {
    bool loop;
    glm::vec3 expected;
};

// The walker stands on index 2, the last point. Without loop the target remains (4, 0, -4); with
// loop it wraps to index 0 at (-4, 0, -4). The points lie at height 0.5 and the expected targets
// at 0.
TEST_F(SteeringTest, FollowPathAtTheLastPointStaysThereOrLoopsToTheFirst) {
    auto& path = Path({{-4, 0.5f, -4}, {0, 0.5f, -4}, {4, 0.5f, -4}});
    Place({4, 0.5f, -4});
    for (const FollowPathCase& c : {FollowPathCase{false, {4, 0, -4}}, FollowPathCase{true, {-4, 0, -4}}}) {
        SCOPED_TRACE(c.loop);
        // A new state per case, so the index chosen in the first cannot carry into the second.
        StateMachine::FollowPath follow;
        follow.movingPath = &path;
        follow.navMeshAgent = agent;
        follow.loop = c.loop;
        follow.Init(walker);
        follow.Enable();
        EXPECT_NEAR(glm::distance(follow.TargetPosition(), c.expected), 0.0f, 1e-3);  // on the ground
    }
}

// Seen from (0, -3), points 0 and 2 are both about 4.12 away and point 1 is 5 away, so the tie is
// between 0 and 2 and index 0 wins.
TEST_F(SteeringTest, FollowPathPicksTheLowerIndexBetweenEquallyNearPoints) {
    auto& path = Path({{-4, 0.5f, -4}, {0, 0.5f, -8}, {4, 0.5f, -4}});
    Place({0, 0.5f, -3});
    StateMachine::FollowPath follow;
    follow.movingPath = &path;
    follow.Init(walker);
    follow.Enable();
    EXPECT_NEAR(glm::distance(follow.TargetPosition(), glm::vec3(-4, 0, -4)), 0.0f, 1e-3);
}

TEST_F(SteeringTest, FollowPathStartsWithItsFlagsUpAndNeedsInit) {
    StateMachine::FollowPath follow;
    EXPECT_TRUE(follow.FoundPath());
    EXPECT_TRUE(follow.CanRun());
    follow.Update();  // no Init: nothing happens
    follow.Enable();
    // The direction starts at zero, so it would not show a call that passed zero; the count would.
    EXPECT_EQ(walker->directionCalls, 0);
}

TEST_F(SteeringTest, FollowPathWalksAroundTheWallToEveryPointInTurn) {
    // From the south side to a point north of the wall and back: the walk must use the gap at +x.
    auto& path = Path({{-6, 0.5f, -5}, {-6, 0.5f, 5}});
    Place({-6, 0.5f, -5});
    StateMachine::FollowPath follow;
    follow.movingPath = &path;
    follow.navMeshAgent = agent;
    follow.Init(walker);
    StateMachine::State walking(follow);
    controller.Start(walking);
    walker->controller = &controller;
    // The walker starts on the first point, which can count as reached at once, so arrival also
    // requires a target with z above 0. The wall check runs while stepping, and the walk gets at
    // most 1200 frames.
    const int frames = level.StepUntil([&] { return follow.ReachCurrentTarget() && follow.TargetPosition().z > 0; }, 60 * 20, [&] {
        EXPECT_FALSE(LcTest::CharacterTestLevel::InsideWall(walker->transform().Position(), 0.0f));
    });
    ASSERT_GT(frames, 0) << "never arrived; at " << walker->transform().Position().x << ", " << walker->transform().Position().z
                         << " target " << follow.TargetPosition().x << ", " << follow.TargetPosition().z << " on mesh " << agent->IsOnNavMesh()
                         << " dir " << walker->direction.x << ", " << walker->direction.z;
    EXPECT_TRUE(follow.FoundPath());
    EXPECT_LT(LcTest::CharacterTestLevel::Horizontal(walker->transform().Position(), {-6, 0, 5}), 0.5f);
    controller.Stop();
    EXPECT_EQ(walker->direction, glm::vec3(0));  // Disable stops the actor
}

TEST_F(SteeringTest, FollowPathOffTheMeshSteersStraightAtThePoint) {
    auto& path = Path({{0, 0.5f, -5}, {0, 0.5f, 5}});
    Place({0, 0.5f, -5});
    // With the agent off there is no mesh path, so the state heads for the point itself. That
    // point is 10 away, and the direction is still cut to length 1.
    agent->SetEnabled(false);
    StateMachine::FollowPath follow;
    follow.movingPath = &path;
    follow.navMeshAgent = agent;
    follow.Init(walker);
    follow.Enable();
    follow.Update();
    EXPECT_TRUE(follow.FoundPath());
    EXPECT_NEAR(glm::length(walker->direction), 1.0f, 1e-4);  // clamped to 1
    EXPECT_GT(walker->direction.z, 0.99f);                    // straight through the wall
}

// ---- GoToTargetPosition ----

struct GoToTest : SteeringTest {
    GoToTargetPosition go;
    // Built on the fixture's store, which exists by then because base class members are
    // constructed first.
    std::shared_ptr<PPrefFloat> sensitivity = std::make_shared<PPrefFloat>(store, "sensitivity", 0.5f);

    // Sets the fields before Init and leaves Enable to the cases that need it.
    void Aim(const glm::vec3& target) {
        go.targetPosition = &Marker(target);
        go.navMeshAgent = agent;
        go.movementSensitivity = sensitivity;
        go.Init(walker);
    }
};

TEST_F(GoToTest, StartsWithEveryFlagDown) {
    EXPECT_FALSE(go.ReachTargetPosition());
    EXPECT_FALSE(go.CanRun());
    EXPECT_FALSE(go.PathFound());
}

// The target is 0.3 away, which counts as arrived; the next case shows that 1.0 does not.
TEST_F(GoToTest, CornersWithinTheThresholdGiveNoMovement) {
    Aim({0.3f, 0.5f, -5});
    go.Enable();
    go.Update();
    EXPECT_EQ(walker->direction, glm::vec3(0));
    EXPECT_FALSE(go.CanRun());
    EXPECT_TRUE(go.ReachTargetPosition());
    EXPECT_TRUE(go.PathFound());
}

TEST_F(GoToTest, StrengthGrowsWithDistanceTimesSensitivity) {
    Aim({1.0f, 0.5f, -5});
    go.Update();
    EXPECT_NEAR(glm::length(walker->direction), 0.5f, 0.02f);  // 1 m × 0.5
    EXPECT_GT(walker->direction.x, 0.0f);
    EXPECT_TRUE(go.CanRun());
    EXPECT_FALSE(go.ReachTargetPosition());
    // The new value takes effect on the next Update without another Init: 1 m × 5 gives 5, cut to
    // 1.
    sensitivity->Set(5);
    go.Update();
    EXPECT_NEAR(glm::length(walker->direction), 1.0f, 1e-4);  // clamped
}

TEST_F(GoToTest, ATargetBehindTheWallIsReachedThroughTheGap) {
    Aim({-6, 0.5f, 5});
    go.Update();
    // The target lies at x = -6, so a positive x proves that the path is followed and not the
    // straight line.
    EXPECT_GT(walker->direction.x, 0.5f);  // first towards the gap at +x
    EXPECT_TRUE(go.IsClearPathFound());
    StateMachine::State state(go);
    controller.Start(state);
    walker->controller = &controller;
    const int frames = level.StepUntil([&] { return go.ReachTargetPosition(); }, 60 * 20, [&] {
        EXPECT_FALSE(LcTest::CharacterTestLevel::InsideWall(walker->transform().Position(), 0.0f));
    });
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(go.PathFound());
}

TEST_F(GoToTest, AnUnreachableTargetIsReportedAndTheEndPointIsWherePlanningStops) {
    Aim({30, 0.5f, 0});  // on the island
    go.Update();
    // A path that ends short of the target counts as not found for both flags.
    EXPECT_FALSE(go.PathFound());
    EXPECT_FALSE(go.IsClearPathFound());
    const glm::vec3 end = go.GetNavMeshEndPoint();
    EXPECT_LT(end.x, 10.0f);  // the floor's edge nearest the island
    EXPECT_GT(end.x, 8.0f);
}

TEST_F(GoToTest, WithoutAnAgentOnTheMeshNothingMovesYetThePathCountsAsFound) {
    Aim({5, 0.5f, -5});
    agent->SetEnabled(false);
    go.Update();
    EXPECT_EQ(walker->direction, glm::vec3(0));
    EXPECT_TRUE(go.PathFound());
    EXPECT_FALSE(go.IsClearPathFound());  // a disabled agent finds nothing
    go.navMeshAgent = nullptr;
    // With no agent the end point is the origin, which a caller cannot tell from a real end there.
    EXPECT_EQ(go.GetNavMeshEndPoint(), glm::vec3(0));
}

TEST_F(GoToTest, TheDestinationIsTheGroundUnderTheTarget) {
    Aim({2, 3, -5});
    EXPECT_NEAR(go.TargetPosition().y, 0.0f, 1e-4);
    // The target is read on each call, so swapping the pointer needs no Init. With no ground
    // below, the marker's own position comes back, height included.
    go.targetPosition = &Marker({50, 3, 50});  // nothing below
    EXPECT_EQ(go.TargetPosition(), glm::vec3(50, 3, 50));
}

TEST_F(GoToTest, DisableStopsTheActor) {
    Aim({5, 0.5f, -5});
    go.Enable();
    go.Update();
    // Makes sure the actor was moving first; otherwise the zero after Disable would prove nothing.
    ASSERT_NE(walker->direction, glm::vec3(0));
    go.Disable();
    EXPECT_EQ(walker->direction, glm::vec3(0));
    EXPECT_FALSE(go.Enabled());
}

}  // namespace
}  // namespace Quillon
