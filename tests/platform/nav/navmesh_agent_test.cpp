#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "NavTestLevel.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"

using namespace Engine;
using namespace NavTest;

namespace {

// A scene with the standard floor and wall, baked.
struct WallLevel {
    Scene scene;
    NavMeshSystem& nav = scene.AddSystem<NavMeshSystem>();

    explicit WallLevel(const NavMeshBakeSettings& settings = {}) {
        BuildFloorWithWall(scene);
        const NavMeshBakeResult baked = nav.Bake(scene, settings);
        EXPECT_TRUE(baked.Succeeded()) << baked.error;
    }
};

const glm::vec3 kSouth(0, 0, -5);
const glm::vec3 kNorth(0, 0, 5);

}  // namespace

TEST(NavMeshAgent, ReachesATargetBehindTheWallWithoutCrossingIt) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    ASSERT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination(kNorth));
    EXPECT_TRUE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    const float startRemaining = agent.RemainingDistance();
    EXPECT_GT(startRemaining, 15.5f);  // around the wall's end, not straight through

    Transform& t = agent.transform();
    float lowestRemaining = startRemaining;
    bool facedTheWay = false;
    bool crossed = false;
    const int frames = StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 20, [&] {
        if (InsideWall(t.Position(), 0.15f)) crossed = true;
        if (agent.HasPath()) lowestRemaining = std::min(lowestRemaining, agent.RemainingDistance());
        const glm::vec3 v = agent.Velocity();
        if (glm::length(v) > 1.0f && glm::dot(t.Forward(), glm::normalize(v)) > 0.9f) facedTheWay = true;
    });
    ASSERT_GT(frames, 0) << "the agent never arrived; it is at " << t.Position().x << ", " << t.Position().z;
    EXPECT_FALSE(crossed);
    EXPECT_TRUE(facedTheWay);
    EXPECT_LT(lowestRemaining, 1.0f);
    // At 3.5 m/s the ~16.5 m walk takes about 5 s: not instant, not stuck behind the wall.
    EXPECT_GT(frames, 60 * 4);
    EXPECT_LT(frames, 60 * 9);
    EXPECT_LT(Horizontal(t.Position(), kNorth), 0.01f);
    EXPECT_LT(agent.RemainingDistance(), 0.01f);
    EXPECT_EQ(agent.Velocity(), glm::vec3(0));
    EXPECT_EQ(agent.NextPosition(), t.Position());
    // Standing still afterwards.
    const glm::vec3 arrived = t.Position();
    for (int i = 0; i < 30; ++i) level.scene.Step(kFrame);
    EXPECT_EQ(t.Position(), arrived);
}

TEST(NavMeshAgent, StopsAtItsStoppingDistance) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    agent.SetStoppingDistance(1.5f);
    ASSERT_TRUE(agent.SetDestination({8, 0, 5}));
    ASSERT_GT(StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 20), 0);
    const float left = Horizontal(agent.transform().Position(), {8, 0, 5});
    EXPECT_LE(left, 1.5f);
    EXPECT_GT(left, 1.2f);
    EXPECT_NEAR(agent.RemainingDistance(), left, 0.01f);
    EXPECT_EQ(agent.Velocity(), glm::vec3(0));
}

TEST(NavMeshAgent, DestinationAtItsOwnPositionStopsItAtOnce) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    for (int i = 0; i < 30; ++i) level.scene.Step(kFrame);
    ASSERT_GT(glm::length(agent.Velocity()), 1.0f);
    ASSERT_TRUE(agent.SetDestination(agent.transform().Position()));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.Velocity(), glm::vec3(0));
    const glm::vec3 here = agent.transform().Position();
    level.scene.Step(kFrame);
    EXPECT_LT(glm::distance(agent.transform().Position(), here), 1e-4f);
}

TEST(NavMeshAgent, WithUpdatePositionOffTheTransformStaysWhileNextPositionAdvances) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    agent.SetUpdatePosition(false);
    agent.SetUpdateRotation(false);
    const glm::vec3 still = agent.transform().Position();
    const glm::quat facing = agent.transform().Rotation();
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    for (int i = 0; i < 60; ++i) level.scene.Step(kFrame);
    EXPECT_EQ(agent.transform().Position(), still);
    EXPECT_EQ(agent.transform().Rotation(), facing);
    EXPECT_GT(agent.NextPosition().x - still.x, 2.0f);
    EXPECT_GT(agent.Velocity().x, 1.0f);
    EXPECT_GT(agent.DesiredVelocity().x, 1.0f);

    // Game code moving the Transform does not disturb the simulation either.
    const glm::vec3 simulated = agent.NextPosition();
    agent.transform().SetPosition({-5, 0, -8});
    level.scene.Step(kFrame);
    EXPECT_GT(agent.NextPosition().x, simulated.x);

    // Switched back on, the Transform jumps to the simulation and follows it.
    agent.SetUpdatePosition(true);
    EXPECT_EQ(agent.transform().Position(), agent.NextPosition());
    level.scene.Step(kFrame);
    EXPECT_EQ(agent.transform().Position(), agent.NextPosition());
}

TEST(NavMeshAgent, NextPositionSetByGameCodeSlidesAlongTheMesh) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, {0, 0, -1});
    agent.SetUpdatePosition(false);
    const glm::vec3 placed = agent.transform().Position();
    agent.SetNextPosition({1, 0, -1.5f});
    EXPECT_LT(glm::distance(agent.NextPosition(), glm::vec3(1, 0, -1.5f)), 0.01f);
    // Into the wall: it stops at the walkable edge.
    agent.SetNextPosition({1, 0, 1});
    EXPECT_LT(agent.NextPosition().z, -kWallHalfThickness - 0.2f);
    EXPECT_EQ(agent.transform().Position(), placed);
}

TEST(NavMeshAgent, MovingTheTransformMovesTheAgent) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    Transform& t = agent.transform();
    // A nudge slides the agent along.
    t.SetPosition({0.5f, 0, -5});
    level.scene.Step(kFrame);
    EXPECT_LT(glm::distance(agent.NextPosition(), glm::vec3(0.5f, 0, -5)), 0.01f);
    // A nudge into the wall is stopped at its walkable edge.
    agent.Warp({0, 0, -1});
    t.SetPosition({0, 0, -0.1f});
    level.scene.Step(kFrame);
    EXPECT_LT(t.Position().z, -kWallHalfThickness - 0.2f);
    // A long move is a warp, even to the far side of the wall.
    t.SetPosition({0, 0, 6});
    level.scene.Step(kFrame);
    EXPECT_LT(glm::distance(t.Position(), glm::vec3(0, 0, 6)), 0.01f);
    EXPECT_EQ(agent.NextPosition(), t.Position());
}

TEST(NavMeshAgent, WarpPlacesItOnTheMeshAndKeepsItsDestination) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    ASSERT_TRUE(agent.SetDestination(kNorth));
    for (int i = 0; i < 30; ++i) level.scene.Step(kFrame);

    ASSERT_TRUE(agent.Warp({8, 0.3f, 5}));
    EXPECT_LT(glm::distance(agent.transform().Position(), glm::vec3(8, 0, 5)), 0.01f);
    EXPECT_EQ(agent.Velocity(), glm::vec3(0));
    EXPECT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.RemainingDistance(), 8.0f, 0.1f);  // replanned from the new place, straight across

    // Off the mesh: refused, the agent stays.
    const glm::vec3 before = agent.transform().Position();
    EXPECT_FALSE(agent.Warp({100, 0, 100}));
    EXPECT_EQ(agent.transform().Position(), before);
    EXPECT_TRUE(agent.IsOnNavMesh());

    ASSERT_GT(StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 5), 0);
    EXPECT_LT(Horizontal(agent.transform().Position(), kNorth), 0.01f);
}

TEST(NavMeshAgent, DisabledAgentLeavesTheCrowdAndRejoinsWithoutItsPath) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    level.scene.Step(kFrame);
    const NavAgentHandle before = agent.Handle();
    EXPECT_EQ(level.nav.CrowdAgentCount(), 1);

    agent.SetEnabled(false);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(level.nav.IsValid(before));
    EXPECT_EQ(level.nav.CrowdAgentCount(), 0);
    EXPECT_EQ(agent.Velocity(), glm::vec3(0));
    {
        LogCapture log;
        EXPECT_FALSE(agent.SetDestination(kNorth));
        EXPECT_FALSE(agent.Warp(kNorth));
        EXPECT_TRUE(log.Contains("disabled"));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);  // one warning for a stretch of failed calls
    }
    const glm::vec3 parked = agent.transform().Position();
    for (int i = 0; i < 30; ++i) level.scene.Step(kFrame);
    EXPECT_EQ(agent.transform().Position(), parked);

    agent.SetEnabled(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_TRUE(level.nav.IsValid(agent.Handle()));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_LT(glm::distance(agent.NextPosition(), parked), 0.01f);
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    ASSERT_GT(StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 5), 0);
}

TEST(NavMeshAgent, DestroyingAgentsMidRunIsSafe) {
    WallLevel level;
    NavMeshAgent& a = AddAgent(level.scene, {-4, 0, -5}, "A");
    NavMeshAgent& b = AddAgent(level.scene, {-2, 0, -5}, "B");
    NavMeshAgent& c = AddAgent(level.scene, {0, 0, -5}, "C");
    for (NavMeshAgent* agent : {&a, &b, &c}) ASSERT_TRUE(agent->SetDestination(kNorth));
    for (int i = 0; i < 40; ++i) level.scene.Step(kFrame);
    const NavAgentHandle handleA = a.Handle();
    const NavAgentHandle handleB = b.Handle();
    Ref<NavMeshAgent> refA(&a);

    level.scene.Destroy(&a.gameObject());    // deferred: still walks until the frame ends
    level.scene.DestroyImmediate(&b.gameObject());
    EXPECT_FALSE(level.nav.IsValid(handleB));
    level.scene.Step(kFrame);
    EXPECT_TRUE(refA.IsNull());
    EXPECT_FALSE(level.nav.IsValid(handleA));
    EXPECT_EQ(level.nav.CrowdAgentCount(), 1);

    // A newcomer reuses a freed crowd slot; the old handles stay stale.
    NavMeshAgent& d = AddAgent(level.scene, {8, 0, -5}, "D");
    EXPECT_TRUE(d.Handle().index == handleA.index || d.Handle().index == handleB.index);
    EXPECT_FALSE(level.nav.IsValid(handleA));
    EXPECT_FALSE(level.nav.IsValid(handleB));
    EXPECT_TRUE(level.nav.IsValid(d.Handle()));

    ASSERT_GT(StepUntil(level.scene, [&] { return !c.HasPath(); }, 60 * 20), 0);
    EXPECT_LT(Horizontal(c.transform().Position(), kNorth), 0.5f);
}

TEST(NavMeshAgent, TwoIdenticalRunsGiveIdenticalPositions) {
    auto run = [] {
        WallLevel level;
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 8; ++i) {
            // Two files walking through each other and round the wall.
            const float x = -6.0f + static_cast<float>(i % 4) * 3.0f;
            const float z = i < 4 ? -6.0f : 6.0f;
            agents.push_back(&AddAgent(level.scene, {x, 0, z}));
            agents.back()->SetDestination({8.0f - x, 0, -z});
        }
        std::vector<glm::vec3> trace;
        for (int frame = 0; frame < 600; ++frame) {
            level.scene.Step(kFrame);
            if (frame % 20 == 0) {
                for (NavMeshAgent* a : agents) trace.push_back(a->transform().Position());
            }
        }
        return trace;
    };
    const std::vector<glm::vec3> first = run();
    const std::vector<glm::vec3> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], second[i]) << "sample " << i;
    }
    // They did move.
    EXPECT_NE(first.front(), first.back());
}

TEST(NavMeshAgent, AgentsAvoidEachOtherHeadOn) {
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    AddFloor(scene, {0, 0, 0}, {20, 0.5f, 20});
    ASSERT_TRUE(nav.Bake(scene).Succeeded());
    NavMeshAgent& a = AddAgent(scene, {0, 0, -6}, "A");
    NavMeshAgent& b = AddAgent(scene, {0, 0, 6}, "B");
    ASSERT_TRUE(a.SetDestination({0, 0, 6}));
    ASSERT_TRUE(b.SetDestination({0, 0, -6}));
    float closest = 100;
    StepUntil(scene, [&] { return !a.HasPath() && !b.HasPath(); }, 60 * 10, [&] {
        closest = std::min(closest, Horizontal(a.transform().Position(), b.transform().Position()));
    });
    EXPECT_GT(closest, a.Radius() + b.Radius() - 0.1f);
    EXPECT_LT(Horizontal(a.transform().Position(), {0, 0, 6}), 0.5f);
}

TEST(NavMeshAgent, StoppedAgentBrakesAndKeepsItsPath) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    ASSERT_TRUE(agent.SetDestination(kNorth));
    for (int i = 0; i < 60; ++i) level.scene.Step(kFrame);
    agent.SetIsStopped(true);
    for (int i = 0; i < 60; ++i) level.scene.Step(kFrame);
    EXPECT_LT(glm::length(agent.Velocity()), 0.01f);
    EXPECT_TRUE(agent.HasPath());
    const glm::vec3 held = agent.transform().Position();
    for (int i = 0; i < 30; ++i) level.scene.Step(kFrame);
    EXPECT_LT(glm::distance(agent.transform().Position(), held), 0.01f);
    agent.SetIsStopped(false);
    ASSERT_GT(StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 10), 0);
    EXPECT_LT(Horizontal(agent.transform().Position(), kNorth), 0.01f);
}

TEST(NavMeshAgent, UnreachableDestinationWalksToTheClosestPointAndStops) {
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    BuildFloorWithWall(scene);
    AddFloor(scene, {11.5f, 0, 5}, {2, 0.5f, 2}, "Island");
    ASSERT_TRUE(nav.Bake(scene).Succeeded());
    NavMeshAgent& agent = AddAgent(scene, {0, 0, 5});
    ASSERT_TRUE(agent.SetDestination({11.5f, 0, 5}));
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
    ASSERT_GT(StepUntil(scene, [&] { return !agent.HasPath(); }, 60 * 10), 0);
    EXPECT_GT(agent.transform().Position().x, 9.0f);
    EXPECT_LT(agent.transform().Position().x, 10.0f);
    // Its destination is the clamped end, where it now stands.
    EXPECT_LT(Horizontal(agent.Destination(), agent.transform().Position()), 0.01f);
    EXPECT_LT(agent.RemainingDistance(), 0.01f);
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
}

TEST(NavMeshAgent, ReachesDestinationsAgainstWallsAndInCorners) {
    // The crowd's avoidance shies away from mesh borders; ends beside them must still be reached.
    const glm::vec3 targets[] = {
        {2, 0, -0.65f},    // at the wall, on the walkable edge
        {9.5f, 0, -9.5f},  // a corner of the floor
        {2, 0, 0},         // inside the wall: snapped to the nearest edge
    };
    for (const glm::vec3& target : targets) {
        SCOPED_TRACE(testing::Message() << "target " << target.x << ", " << target.z);
        WallLevel level;
        NavMeshAgent& agent = AddAgent(level.scene, {-2, 0, -5});
        ASSERT_TRUE(agent.SetDestination(target));
        const glm::vec3 end = agent.Destination();
        ASSERT_GT(StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 10), 0)
            << "stalled at " << agent.transform().Position().x << ", " << agent.transform().Position().z;
        EXPECT_LT(Horizontal(agent.transform().Position(), end), 0.01f);
        EXPECT_LT(Horizontal(end, target), 0.7f);
    }
}

TEST(NavMeshAgent, AgentsOffTheMeshOrBeforeTheBakeJoinItLater) {
    Scene scene;
    NavMeshAgent* early = nullptr;
    {
        LogCapture log;
        early = &AddAgent(scene, kSouth, "Early");  // no system yet
        EXPECT_TRUE(log.Contains("AddSystem<NavMeshSystem>"));
    }
    auto& nav = scene.AddSystem<NavMeshSystem>();
    BuildFloorWithWall(scene);
    NavMeshAgent& waiting = AddAgent(scene, kNorth, "Waiting");  // system, no mesh yet
    NavMeshAgent& far = AddAgent(scene, {100, 0, 100}, "Far");
    EXPECT_FALSE(waiting.IsOnNavMesh());
    {
        LogCapture log;
        EXPECT_FALSE(waiting.SetDestination(kSouth));
        EXPECT_TRUE(log.Contains("bake"));
    }

    ASSERT_TRUE(nav.Bake(scene).Succeeded());
    EXPECT_TRUE(early->IsOnNavMesh());
    EXPECT_TRUE(waiting.IsOnNavMesh());
    EXPECT_FALSE(far.IsOnNavMesh());
    {
        LogCapture log;
        EXPECT_FALSE(far.SetDestination(kSouth));
        EXPECT_TRUE(log.Contains("not on the navigation mesh"));
    }
    // Moved onto the floor by game code, it joins at the next update.
    far.transform().SetPosition({5, 0, 5});
    scene.Step(kFrame);
    EXPECT_TRUE(far.IsOnNavMesh());
    // Or warped there.
    NavMeshAgent& lost = AddAgent(scene, {0, 0, 100}, "Lost");
    EXPECT_FALSE(lost.IsOnNavMesh());
    EXPECT_FALSE(lost.Warp({0, 0, 60}));
    ASSERT_TRUE(lost.Warp({-5, 0, 5}));
    EXPECT_TRUE(lost.IsOnNavMesh());
    EXPECT_LT(glm::distance(lost.transform().Position(), glm::vec3(-5, 0, 5)), 0.01f);
    EXPECT_TRUE(far.SetDestination({5, 0, 8}));
    // A destination off the mesh is refused and the path kept.
    {
        LogCapture log;
        EXPECT_FALSE(far.SetDestination({100, 0, 100}));
        EXPECT_TRUE(log.Contains("not near the navigation mesh"));
    }
    EXPECT_TRUE(far.HasPath());
}

TEST(NavMeshAgent, RebakeKeepsAgentsWalkingToTheirDestinations) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    ASSERT_TRUE(agent.SetDestination(kNorth));
    for (int i = 0; i < 60; ++i) level.scene.Step(kFrame);
    const NavAgentHandle old = agent.Handle();
    const glm::vec3 here = agent.transform().Position();

    ASSERT_TRUE(level.nav.Bake(level.scene).Succeeded());
    EXPECT_FALSE(level.nav.IsValid(old));
    EXPECT_TRUE(level.nav.IsValid(agent.Handle()));
    EXPECT_LT(glm::distance(agent.transform().Position(), here), 0.05f);
    EXPECT_TRUE(agent.HasPath());
    ASSERT_GT(StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 20), 0);
    EXPECT_LT(Horizontal(agent.transform().Position(), kNorth), 0.01f);

    level.nav.Clear();
    EXPECT_FALSE(agent.IsOnNavMesh());
    level.scene.Step(kFrame);
}

TEST(NavMeshAgent, SettingsRejectNonsenseAndApplyWhileWalking) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    {
        LogCapture log;
        agent.SetSpeed(-1);
        agent.SetAcceleration(std::nanf(""));
        EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    }
    EXPECT_EQ(agent.Speed(), 3.5f);
    agent.SetSpeed(1.0f);
    agent.SetAcceleration(100.0f);
    ASSERT_TRUE(agent.SetDestination({8, 0, -5}));
    for (int i = 0; i < 60; ++i) level.scene.Step(kFrame);
    EXPECT_NEAR(glm::length(agent.Velocity()), 1.0f, 0.05f);
    agent.SetSpeed(3.0f);
    for (int i = 0; i < 30; ++i) level.scene.Step(kFrame);
    EXPECT_NEAR(glm::length(agent.Velocity()), 3.0f, 0.1f);
}

// ---- moving the destination ----

namespace {

// The walk along a planned path from the agent to `to`: what RemainingDistance must agree with.
float PlannedWalk(const NavMeshAgent& agent, const glm::vec3& to) {
    NavMeshPath path;
    if (!agent.CalculatePath(to, path)) return -1;
    float walk = 0;
    glm::vec3 previous = agent.NextPosition();
    for (const glm::vec3& c : path.Corners()) {
        walk += glm::distance(previous, c);
        previous = c;
    }
    return walk;
}

}  // namespace

TEST(NavMeshAgent, MovingTheDestinationAFewStepsAtATimeEndsWhereItWasMovedTo) {
    // A target walking away south of the wall, then round its end to the north side: the small
    // moves shift the path's end, the one round the wall's end needs a path round it.
    struct Case {
        const char* name;
        glm::vec3 from, to;
        bool roundTheWall;
    };
    for (const Case& c : {Case{"open floor", {-6, 0, -5}, {4, 0, -7}, false}, Case{"round the wall", {2, 0, -3}, {2, 0, 3}, true}}) {
        SCOPED_TRACE(c.name);
        WallLevel level;
        NavMeshAgent& agent = AddAgent(level.scene, {-8, 0, -5});
        ASSERT_TRUE(agent.SetDestination(c.from));
        // 60 moves of the end, one each frame; round the wall the target jumps its end in one.
        for (int i = 1; i <= 60; ++i) {
            const float k = static_cast<float>(i) / 60.0f;
            const glm::vec3 at = c.roundTheWall ? (i < 30 ? c.from + glm::vec3(7.5f * k, 0, 0) : c.to) : c.from + (c.to - c.from) * k;
            ASSERT_TRUE(agent.MoveDestination(at)) << i;
            EXPECT_LT(Horizontal(agent.Destination(), at), 0.02f) << i;
            level.scene.Step(kFrame);
            ASSERT_FALSE(InsideWall(agent.transform().Position(), 0.15f));
        }
        EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
        ASSERT_GT(StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 20,
                            [&] { ASSERT_FALSE(InsideWall(agent.transform().Position(), 0.15f)); }),
                  0)
            << "held at " << agent.transform().Position().x << ", " << agent.transform().Position().z;
        EXPECT_LT(Horizontal(agent.transform().Position(), c.to), 0.01f);
        EXPECT_EQ(agent.Velocity(), glm::vec3(0));
    }
}

TEST(NavMeshAgent, AnArrivedAgentWhoseDestinationMovesWalksAgain) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, kSouth);
    ASSERT_TRUE(agent.SetDestination(kSouth + glm::vec3(1, 0, 0)));
    ASSERT_GT(StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 5), 0);
    // A move within reach, then one to the other side of the wall.
    for (const glm::vec3& to : {kSouth + glm::vec3(3, 0, -1), kNorth}) {
        ASSERT_TRUE(agent.MoveDestination(to));
        EXPECT_TRUE(agent.HasPath());
        ASSERT_GT(StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 20), 0);
        EXPECT_LT(Horizontal(agent.transform().Position(), to), 0.01f);
    }
    // Off the mesh: refused like a plan, keeping where it was going.
    EXPECT_FALSE(agent.MoveDestination({40, 0, 40}));
    EXPECT_LT(Horizontal(agent.Destination(), kNorth), 0.01f);
    // To where it stands: it stays.
    ASSERT_TRUE(agent.MoveDestination(agent.transform().Position()));
    EXPECT_FALSE(agent.HasPath());
}

TEST(NavMeshAgent, TheWalkLeftKeptBetweenUpdatesAgreesWithAFreshPlan) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, {-8, 0, -5});
    ASSERT_TRUE(agent.SetDestination({-8, 0, 5}));  // round the wall's far end: several corners
    int checked = 0;
    float worst = 0;
    StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 20, [&] {
        if (!agent.HasPath()) return;
        const float planned = PlannedWalk(agent, {-8, 0, 5});
        ASSERT_GE(planned, 0);
        worst = std::max(worst, std::abs(agent.RemainingDistance() - planned));
        ++checked;
    });
    EXPECT_GT(checked, 60 * 4);
    // Steering corners lag the move by one update: at most a step or two at 3.5 m/s.
    EXPECT_LT(worst, 0.15f);
    // Moved by game code: measured anew.
    ASSERT_TRUE(agent.SetDestination({-8, 0, -5}));
    level.scene.Step(kFrame);
    agent.SetNextPosition(agent.NextPosition() + glm::vec3(0.5f, 0, 0));
    EXPECT_NEAR(agent.RemainingDistance(), PlannedWalk(agent, {-8, 0, -5}), 0.01f);
}

// Agents standing apart are left out of the crowd's steps; the run must be the same as with all in:
// a queue of standers that walkers pass close by, others far off, some set walking later.
TEST(NavMeshAgent, StandingAgentsLeftOutOfTheCrowdChangeNothing) {
    struct Run {
        std::vector<glm::vec3> trace;
        int parkedFrames = 0;
        int maxParked = 0;
    };
    auto run = [](bool park) {
        Scene scene;
        auto& nav = scene.AddSystem<NavMeshSystem>();
        nav.SetParkStandingAgents(park);
        AddFloor(scene, {0, 0, 0}, {40, 0.5f, 40});
        EXPECT_TRUE(nav.Bake(scene).Succeeded());
        std::vector<NavMeshAgent*> standers, walkers;
        // A queue by the walkers' lane, and a group far off in a corner.
        for (int i = 0; i < 5; ++i) standers.push_back(&AddAgent(scene, {-6.0f + 1.2f * static_cast<float>(i), 0, 1.0f}));
        for (int i = 0; i < 4; ++i) standers.push_back(&AddAgent(scene, {15.0f + 0.6f * static_cast<float>(i), 0, 15.0f}));
        for (int i = 0; i < 4; ++i) {
            walkers.push_back(&AddAgent(scene, {-15.0f, 0, -1.0f + 0.8f * static_cast<float>(i)}));
            walkers.back()->SetDestination({15.0f, 0, -1.0f + 0.8f * static_cast<float>(i)});
        }
        Run r;
        for (int frame = 0; frame < 900; ++frame) {
            // Later the far group walks over to the queue, and a walker heads for the far corner.
            if (frame == 300) {
                for (int i = 5; i < 9; ++i) standers[static_cast<std::size_t>(i)]->SetDestination({-4.0f + static_cast<float>(i - 5), 0, 3.0f});
                walkers[0]->SetDestination({16.0f, 0, 16.0f});
            }
            scene.Step(kFrame);
            if (nav.ParkedAgentCount() > 0) ++r.parkedFrames;
            r.maxParked = std::max(r.maxParked, nav.ParkedAgentCount());
            for (NavMeshAgent* a : standers) r.trace.push_back(a->transform().Position());
            for (NavMeshAgent* a : walkers) r.trace.push_back(a->transform().Position());
        }
        return r;
    };
    const Run parked = run(true);
    const Run all = run(false);
    EXPECT_EQ(all.parkedFrames, 0);
    EXPECT_GT(parked.parkedFrames, 100);
    EXPECT_GE(parked.maxParked, 4);  // the far group at least
    ASSERT_EQ(parked.trace.size(), all.trace.size());
    for (std::size_t i = 0; i < parked.trace.size(); ++i) {
        ASSERT_EQ(parked.trace[i], all.trace[i]) << "sample " << i << " (frame " << i / 13 << ")";
    }
}

namespace {

struct CrossingRun {
    std::vector<glm::vec3> trace;  // every agent's position after every frame
    int lastArrival = -1;          // the frame by which every agent had arrived
    double meanArrival = 0;        // the agents' mean arrival frame
    bool inWall = false;
};

// Two groups of six crossing each other round the wall's end, in company all the way.
CrossingRun RunCrossingGroups(NavCrowdStep step) {
    WallLevel level;
    level.nav.SetCrowdStep(step);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) {
        const float row = static_cast<float>(i / 3), col = static_cast<float>(i % 3);
        agents.push_back(&AddAgent(level.scene, {-2.0f + col, 0, -6.0f + row}));
        agents.back()->SetDestination({-1.0f + col, 0, 6.0f + row});
        agents.push_back(&AddAgent(level.scene, {-1.5f + col, 0, 6.0f - row}));
        agents.back()->SetDestination({-2.5f + col, 0, -6.0f - row});
    }
    CrossingRun r;
    std::vector<int> arrived(agents.size(), -1);
    for (int frame = 0; frame < 60 * 25; ++frame) {
        level.scene.Step(kFrame);
        int walking = 0;
        for (std::size_t i = 0; i < agents.size(); ++i) {
            NavMeshAgent* a = agents[i];
            r.trace.push_back(a->transform().Position());
            if (a->HasPath()) ++walking;
            else if (arrived[i] < 0) arrived[i] = frame;
            if (InsideWall(a->transform().Position(), 0.15f)) r.inWall = true;
        }
        if (walking == 0 && r.lastArrival < 0) r.lastArrival = frame;
    }
    for (const int f : arrived) r.meanArrival += f / static_cast<double>(arrived.size());
    return r;
}

}  // namespace

// Our crowd step does what Detour's dtCrowd::update does, the same arithmetic in the same order,
// where our agents use it: agents avoiding each other all the way (each always has company) move to
// the bit as with Detour's update, when they steer by Detour's corner search.
TEST(NavMeshAgent, OurCrowdStepMovesAgentsAsDetoursUpdateDoes) {
    const CrossingRun ours = RunCrossingGroups(NavCrowdStep::Exact);
    const CrossingRun detours = RunCrossingGroups(NavCrowdStep::Detour);
    EXPECT_GT(detours.lastArrival, 0);
    ASSERT_EQ(ours.trace.size(), detours.trace.size());
    for (std::size_t i = 0; i < ours.trace.size(); ++i) {
        ASSERT_EQ(ours.trace[i], detours.trace[i]) << "sample " << i << " (frame " << i / 12 << ", agent " << i % 12 << ")";
    }
}

// Steering by the next two corners of our own search walks the groups past each other as well.
TEST(NavMeshAgent, TheFastCrowdStepWalksTheGroupsPastEachOtherAsWell) {
    const CrossingRun fast = RunCrossingGroups(NavCrowdStep::Fast);
    const CrossingRun exact = RunCrossingGroups(NavCrowdStep::Exact);
    ASSERT_GT(exact.lastArrival, 0);
    ASSERT_GT(fast.lastArrival, 0) << "not everyone arrived";
    EXPECT_FALSE(fast.inWall);
    EXPECT_NEAR(fast.meanArrival, exact.meanArrival, exact.meanArrival * 0.1);
    EXPECT_NEAR(fast.lastArrival, exact.lastArrival, exact.lastArrival * 0.2);
    // Everyone ends where it was sent, as before.
    const std::size_t agents = 12, last = fast.trace.size() - agents;
    for (std::size_t a = 0; a < agents; ++a) EXPECT_LT(Horizontal(fast.trace[last + a], exact.trace[last + a]), 0.05f) << a;
}

// A target sliding along the wall, closer to it than the mesh reaches (the floor is eroded by the
// agent radius): each moved end is the mesh point nearest the target, as a new plan's would be.
TEST(NavMeshAgent, ADestinationMovedAlongAWallOffTheMeshEndsAtItsNearestMeshPoint) {
    WallLevel level;
    NavMeshAgent& agent = AddAgent(level.scene, {-8, 0, -5});
    const float offMesh = -kWallHalfThickness - 0.1f;  // 10 cm from the wall's south face
    ASSERT_TRUE(agent.SetDestination({-6, 0, offMesh}));
    for (int i = 1; i <= 60; ++i) {
        const glm::vec3 at(-6.0f + 0.1f * static_cast<float>(i), 0, offMesh);
        ASSERT_TRUE(agent.MoveDestination(at)) << i;
        NavMeshHit nearest;
        ASSERT_TRUE(level.nav.SamplePosition(at, 1.0f, nearest));
        EXPECT_GT(Horizontal(nearest.position, at), 0.1f) << "the target is off the mesh";
        EXPECT_LT(Horizontal(agent.Destination(), nearest.position), 0.02f) << i;
        level.scene.Step(kFrame);
        ASSERT_FALSE(InsideWall(agent.transform().Position(), 0.15f));
    }
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    const glm::vec3 end = agent.Destination();
    ASSERT_GT(StepUntil(level.scene, [&] { return !agent.HasPath(); }, 60 * 20), 0);
    EXPECT_LT(Horizontal(agent.transform().Position(), end), 0.01f);
}
