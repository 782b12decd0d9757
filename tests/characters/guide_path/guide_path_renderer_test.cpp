#include <gtest/gtest.h>

#include "characters/GuidePathRenderer.h"
#include "platform/render/LineRenderer.h"
#include "support/characters/CharacterTestLevel.h"

using LcTest::CharacterTestLevel;
using Lodgecraft::GuidePathRenderer;

namespace {

bool SegmentCrossesWall(const glm::vec3& a, const glm::vec3& b) {
    for (int i = 0; i <= 20; ++i) {
        if (CharacterTestLevel::InsideWall(a + (b - a) * (i / 20.0f), 0.05f)) return true;
    }
    return false;
}

struct GuideScene {
    CharacterTestLevel level{false};
    GuidePathRenderer* guide = nullptr;
    Engine::LineRenderer* line = nullptr;

    GuideScene() {
        // An island 10 m east of the floor, reachable from nowhere.
        level.AddBlock("Island", {25, -0.25f, 0}, {6, 0.5f, 6}, true);
        level.Bake();
        auto build = level.scene.Build();
        auto& go = level.scene.CreateGameObject("GuidePath");
        guide = &go.AddComponent<GuidePathRenderer>();
        guide->start = &level.scene.CreateGameObject("Start", &go.transform());
        guide->target = &level.scene.CreateGameObject("Target", &go.transform());
        line = &level.scene.CreateGameObject("Line", &go.transform()).AddComponent<Engine::LineRenderer>();
        guide->lineRenderer = line;
    }
};

}  // namespace

TEST(GuidePathRenderer, DrawsTheWalkAroundTheWallJustAboveTheGround) {
    GuideScene s;
    s.guide->SetStartTargetPos({0, 0, -5}, {0, 0, 5});
    EXPECT_EQ(s.guide->start->transform().Position(), glm::vec3(0, 0, -5));
    s.level.Step();
    const auto& points = s.line->Positions();
    ASSERT_GE(points.size(), 3u);  // round the wall's end
    EXPECT_LT(CharacterTestLevel::Horizontal(points.front(), {0, 0, -5}), 0.3f);
    EXPECT_LT(CharacterTestLevel::Horizontal(points.back(), {0, 0, 5}), 0.3f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].y, 0.1f, 0.05f) << i;
        if (i > 0) EXPECT_FALSE(SegmentCrossesWall(points[i - 1], points[i])) << i;
    }

    s.guide->SetStartTargetPos({-5, 0, -5}, {-5, 0, -8});  // planned afresh every frame
    s.level.Step();
    EXPECT_EQ(s.line->PositionCount(), 2);
}

TEST(GuidePathRenderer, ShowsNoLineBetweenDisconnectedPartsOfTheMesh) {
    GuideScene s;
    s.guide->SetStartTargetPos({0, 0, -5}, {25, 0, 0});
    s.level.Step();
    EXPECT_EQ(s.line->PositionCount(), 0);
}

TEST(GuidePathRenderer, DoesNothingWhileItsLineIsSwitchedOff) {
    GuideScene s;
    s.guide->SetStartTargetPos({0, 0, -5}, {0, 0, 5});
    s.guide->EnableLineRenderer(false);
    EXPECT_FALSE(s.line->gameObject().ActiveSelf());
    s.level.Step(3);
    EXPECT_EQ(s.line->PositionCount(), 0);
    s.guide->EnableLineRenderer(true);
    s.level.Step();
    EXPECT_GE(s.line->PositionCount(), 3);
}
