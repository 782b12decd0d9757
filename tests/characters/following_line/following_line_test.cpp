/*
 * Drives a leader about and checks the chain of points that trails it and the guest groups that
 * track those points. The capability value decides how many points are made and how many groups
 * fit. The first point follows the leader and each later one follows the point before it, moving
 * only when the one ahead moves. A group tracks the point that matches its place in the line, so
 * removing one shifts those behind it forward. Most movement is tested on points alone, in steps
 * of 0.02 s; the last test lets groups walk.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "characters/FollowingLineController.h"
#include "framework/persistent/PPrefInt.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/store/MemoryStore.h"
#include "support/characters/CharacterTestLevel.h"
#include "support/characters/TrackingGroup.h"

using LcTest::CharacterTestLevel;
using LcTest::TrackingGroup;
using Line = Lodgecraft::BasicFollowingLine<TrackingGroup>;

namespace {

// Compares axis by axis, so a failure names the axis that is off and the tolerance holds for each
// axis, not for the distance.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A leader (under a level root) facing east with a line of `capability` points.
struct LineScene {
    CharacterTestLevel level{false};
    Engine::MemoryStore store;
    std::shared_ptr<Quillon::PPrefInt> capability = std::make_shared<Quillon::PPrefInt>(store, "PlayerCapability", 3);
    Engine::GameObject* root = nullptr;
    Engine::GameObject* leader = nullptr;
    Line* line = nullptr;

    explicit LineScene(int points = 3, bool leaderIsRoot = false) {
        // Set before the line is added, so the points made at the start already match the
        // requested number.
        capability->Set(points);
        // Lives until the constructor ends. The line is added before its capability is assigned,
        // and both must happen within this scope for the points to be made from the value.
        auto build = level.scene.Build();
        root = &level.scene.CreateGameObject("Level");
        leader = &level.scene.CreateGameObject("Leader", leaderIsRoot ? nullptr : &root->transform());
        // Placed before the line is added, because the points are laid out from the leader's
        // position and facing. Turned 90° it faces +x, so behind it is −x.
        leader->transform().SetPositionAndRotation({0, 0, -5}, Engine::Math::Euler(0, 90, 0));
        line = &leader->AddComponent<Line>();
        line->capability = capability;
    }
    glm::vec3 Point(int i) const { return line->FollowingPoints()[static_cast<std::size_t>(i)]->transform().Position(); }
    // Hands out the transform itself, so that a test can push a point away from its place.
    Engine::Transform& PointTransform(int i) const { return line->FollowingPoints()[static_cast<std::size_t>(i)]->transform(); }
    // Frames of one physics step each, so that a leader's step is exactly velocity × 0.02.
    static constexpr double kStep = 0.02;
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) level.scene.Step(kStep);
    }
    // Moves the leader by velocity × 0.02 every physics step for `seconds`, facing the way it walks.
    void Walk(glm::vec3 velocity, float seconds) {
        // Adding 0.5 rounds to the nearest step. 1.3f is stored slightly below 1.3, so 1.3f / 0.02
        // falls just under 65, and truncation alone would lose a step.
        const int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int f = 0; f < steps; ++f) {
            // The velocity must not be zero, since the facing is taken from its direction. The
            // leader moves before the scene steps, so the line sees this move in the same frame.
            leader->transform().SetPositionAndRotation(leader->transform().Position() + velocity * static_cast<float>(kStep),
                                                       Engine::Math::LookRotation(velocity));
            Step();
        }
    }
};

}  // namespace

TEST(FollowingLine, MakesItsPointsBehindTheLeaderAndOnlyEverAddsMore) {
    LineScene s(3);
    ASSERT_EQ(s.line->FollowingPoints().size(), 3u);
    for (int i = 0; i < 3; ++i) ExpectNear(s.Point(i), {-2.0f * (i + 1), 0, -5});  // 2 apart, behind its east face
    EXPECT_EQ(s.PointTransform(0).Parent(), &s.root->transform());
    EXPECT_EQ(s.line->FollowingPoints()[1]->leader.Get(), &s.PointTransform(0));

    // The new points appear with the change itself, without a step, and continue the spacing: the
    // fifth is at 5 × 2 = 10 behind.
    s.capability->Set(5);
    ASSERT_EQ(s.line->FollowingPoints().size(), 5u);
    ExpectNear(s.Point(4), {-10, 0, -5});
    EXPECT_EQ(s.line->FollowingPoints()[3]->leader.Get(), &s.PointTransform(2));

    // Lowering the value keeps all five points but lowers the room for groups: two groups now fill
    // the line.
    s.capability->Set(2);
    EXPECT_EQ(s.line->FollowingPoints().size(), 5u);
    LcTest::TrackingGroup& a = LcTest::MakeTrackingGroup(s.level.scene, "A", {0, 0, -8});
    LcTest::TrackingGroup& b = LcTest::MakeTrackingGroup(s.level.scene, "B", {0, 0, -8});
    EXPECT_FALSE(s.line->IsFull());
    s.line->AddGuest(a);
    s.line->AddGuest(b);
    EXPECT_TRUE(s.line->IsFull());
}

TEST(FollowingLine, PointsOfARootLeaderStayAtTheSceneRoot) {
    LineScene s(1, true);
    EXPECT_EQ(s.PointTransform(0).Parent(), nullptr);
    s.Walk({3, 0, 0}, 1.0f);
    ExpectNear(s.Point(0), s.leader->transform().Position() - glm::vec3(2, 0, 0), 0.05f);
}

TEST(FollowingLine, PointsStandStillWhileTheirLeaderStands) {
    LineScene s(2);
    // Its goal is 2 behind the first point, at (-4, 0, -5). Points move in proportion to their
    // leader's step, so however large the gap, a standing leader leaves it open.
    s.PointTransform(1).SetPosition({5, 0, 5});  // far from its goal
    s.Step(30);
    ExpectNear(s.Point(0), {-2, 0, -5});
    ExpectNear(s.Point(1), {5, 0, 5});
}

TEST(FollowingLine, APointCatchesUpAtOneAndAHalfTimesItsLeadersStep) {
    LineScene s(1);
    s.PointTransform(0).SetPosition({-10, 0, -5});  // 8 behind its goal
    s.Walk({3, 0, 0}, 1.0f);                        // 50 steps of 0.06
    // Each step the point gains half a leader step on its goal: 50 × 0.03 = 1.5 of the 8.
    const float gap = glm::distance(s.Point(0), s.line->FollowingPoints()[0]->Goal());
    // The tolerance of 0.1 is a little over three steps' gain of 0.03, so being a step off at the
    // start or end does not matter.
    EXPECT_NEAR(gap, 8.0f - 1.5f, 0.1f);
}

TEST(FollowingLine, APointTurnsOnlyWhenItsLeaderStepsMoreThanATenth) {
    LineScene s(1);
    const glm::quat before = s.PointTransform(0).Rotation();
    const glm::vec3 start = s.Point(0);
    // 25 steps of 0.08 carry the leader 2 units, enough for the point to move clearly while each
    // single step stays below the turning limit.
    s.Walk({0, 0, 4}, 0.5f);  // 0.08 per step (a leader leading guests at 4), northwards
    EXPECT_LT(Engine::Math::Angle(s.PointTransform(0).Rotation(), before), 0.01f);
    EXPECT_GT(glm::distance(s.Point(0), start), 1.0f);  // it moved all the same
    s.Walk({0, 0, 6}, 0.5f);                           // 0.12 per step
    // The point still faced east after the slow walk, so it can only have turned north during this
    // faster one.
    EXPECT_LT(Engine::Math::Angle(s.PointTransform(0).Rotation(), Engine::Math::LookRotation({0, 0, 1})), 0.01f);
}

TEST(FollowingLine, AChainOfThreePointsBendsBehindALeaderWalkingACorner) {
    LineScene s(3);
    // 75 steps of 0.16 make the 12 units, twice the length of the three-point chain.
    s.Walk({8, 0, 0}, 1.5f);  // east, to (12, 0, -5): a straight line behind
    const glm::vec3 corner = s.leader->transform().Position();
    for (int i = 0; i < 3; ++i) ExpectNear(s.Point(i), corner - glm::vec3(2.0f * (i + 1), 0, 0), 0.05f);

    // Ten steps of 0.16. At one and a half times that, a point can cover at most 2.4 units, enough
    // for the first, which is 2 behind the corner, to reach it.
    s.Walk({0, 0, 8}, 0.2f);  // north, 1.6 past the corner
    const glm::vec3 p0 = s.Point(0), p1 = s.Point(1), p2 = s.Point(2);
    EXPECT_NEAR(p0.x, corner.x, 0.1f);  // the first has come round the corner
    // The last point started 6 behind the corner, so with at most 2.4 covered it is still at least
    // 3.6 short of it.
    EXPECT_LT(p2.x, corner.x - 2.0f);   // the last has not
    const glm::vec3 d01 = glm::normalize(p0 - p1), d12 = glm::normalize(p1 - p2);
    // A straight chain would give 1; below 0.9 the two links are more than about 25° apart.
    EXPECT_LT(glm::dot(d01, d12), 0.9f);  // the chain is bent
    EXPECT_GT(glm::dot(s.PointTransform(0).Forward(), glm::vec3(0, 0, 1)), 0.99f);

    // The leader ends 12 units north of the corner, well over the 6 the chain needs to lie wholly
    // on the new leg.
    s.Walk({0, 0, 8}, 1.3f);  // and straightens behind the leader on the new leg
    for (int i = 0; i < 3; ++i) {
        ExpectNear(s.Point(i), s.leader->transform().Position() - glm::vec3(0, 0, 2.0f * (i + 1)), 0.05f);
        EXPECT_GT(glm::dot(s.PointTransform(i).Forward(), glm::vec3(0, 0, 1)), 0.99f) << i;
    }
}

TEST(FollowingLine, AGroupTracksThePointOfItsPlaceAndTheOnesBehindMoveUp) {
    LineScene s(3);
    EXPECT_EQ(s.line->GetFirstGuestGroup(), nullptr);
    EXPECT_TRUE(s.line->IsEmpty());
    TrackingGroup& a = LcTest::MakeTrackingGroup(s.level.scene, "A", {0, 0, -8});
    TrackingGroup& b = LcTest::MakeTrackingGroup(s.level.scene, "B", {0, 0, -8});
    TrackingGroup& c = LcTest::MakeTrackingGroup(s.level.scene, "C", {0, 0, -8});
    s.line->AddGuest(a);
    s.line->AddGuest(b);
    s.line->AddGuest(c);
    EXPECT_EQ(s.line->GetFirstGuestGroup(), &a);
    EXPECT_EQ(b.trackingObject.Get(), s.line->PointObject(1));
    EXPECT_TRUE(c.IsSameState(c.trackingObjectState));
    // The single entry shows that tracking was switched on just once; the same check after the
    // removal shows that a change of point does not switch it on again.
    EXPECT_EQ(c.log, std::vector<std::string>{"tracking enable"});

    // Removing the first group moves b from point 1 to point 0 and c from point 2 to point 1.
    s.line->RemoveGuest(a);
    EXPECT_EQ(s.line->GetFirstGuestGroup(), &b);
    EXPECT_EQ(b.trackingObject.Get(), s.line->PointObject(0));
    EXPECT_EQ(c.trackingObject.Get(), s.line->PointObject(1));
    EXPECT_EQ(c.log, std::vector<std::string>{"tracking enable"});  // not restarted
    s.line->RemoveGuest(a);  // not in the line: nothing
    EXPECT_EQ(s.line->GroupCount(), 2u);
}

TEST(FollowingLine, AGroupForAFullLineIsRefusedWithAnError) {
    LineScene s(1);
    TrackingGroup& a = LcTest::MakeTrackingGroup(s.level.scene, "A", {0, 0, -8});
    TrackingGroup& b = LcTest::MakeTrackingGroup(s.level.scene, "B", {0, 0, -8});
    s.line->AddGuest(a);
    // Started after the first group was accepted, so the message found can only come from the
    // refused call.
    Engine::LogCapture log;
    s.line->AddGuest(b);
    EXPECT_TRUE(log.Contains("check IsFull"));
    EXPECT_EQ(s.line->GroupCount(), 1u);
    // The refused group was never told to track anything.
    EXPECT_TRUE(b.log.empty());
}

TEST(FollowingLine, GroupsInLineWalkBehindTheLeader) {
    CharacterTestLevel level;
    Engine::MemoryStore store;
    auto capability = std::make_shared<Quillon::PPrefInt>(store, "Capability", 2);
    Engine::GameObject* leader = nullptr;
    Line* line = nullptr;
    {
        auto build = level.scene.Build();
        leader = &level.scene.CreateGameObject("Leader");
        leader->transform().SetPositionAndRotation({-8, 0, -5}, Engine::Math::Euler(0, 90, 0));
        line = &leader->AddComponent<Line>();
        line->capability = capability;
    }
    TrackingGroup& a = LcTest::MakeTrackingGroup(level.scene, "A", {-8, 0, -8});
    TrackingGroup& b = LcTest::MakeTrackingGroup(level.scene, "B", {-8, 0, -8});
    level.Step();
    line->AddGuest(a);
    line->AddGuest(b);
    // 240 frames of 2/60 take the leader 8 units, from x = -8 to 0.
    for (int f = 0; f < 60 * 4; ++f) {  // the leader walks east at 2 m/s
        leader->transform().SetPosition(leader->transform().Position() + glm::vec3(2.0f / 60.0f, 0, 0));
        level.Step();
    }
    // The leader now stands still, which gives the groups time to close up to their points.
    level.Step(120);
    const glm::vec3 lead = leader->transform().Position();
    // Places are 2 apart, so an allowance of 0.3 cannot confuse one group's place with the
    // other's.
    EXPECT_NEAR(CharacterTestLevel::Horizontal(a.transform().Position(), lead - glm::vec3(2, 0, 0)), 0.0f, 0.3f);
    EXPECT_NEAR(CharacterTestLevel::Horizontal(b.transform().Position(), lead - glm::vec3(4, 0, 0)), 0.0f, 0.3f);
}
