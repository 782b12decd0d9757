/*
 * Bakes a small navigation mesh with a wall and an unconnected island, then checks the points a
 * GuidePathRenderer writes into its line. Each test sets a start and a target, steps the scene and
 * reads the line's positions, since the path is worked out during the step and not by the setter.
 * The floors and the wall must exist before the bake, which reads them from the scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "characters/GuidePathRenderer.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/NavObstacleBox.h"
#include "platform/nav/NavWalkableBox.h"
#include "platform/render/LineRenderer.h"

using Lodgecraft::GuidePathRenderer;

// The path needs navigation only.
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The wall box with 0.05 added on each side; height is left out, so a path over the wall counts as
// crossing it too.
bool InsideWall(const glm::vec3& p) { return p.x > -10.05f && p.x < 6.05f && std::abs(p.z) < 0.25f; }

float Horizontal(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool SegmentCrossesWall(const glm::vec3& a, const glm::vec3& b) {
    // Takes 21 samples with both ends included. A segment 10 long is sampled every 0.5, which is
    // the thickness of the band tested.
    for (int i = 0; i <= 20; ++i) {
        if (InsideWall(a + (b - a) * (i / 20.0f))) return true;
    }
    return false;
}

// A 20 x 20 m floor split along z = 0 by a wall from x = -10 to 6, and an island 10 m east of it
// that nothing connects to.
struct GuideScene {
    struct Level {
        Engine::Scene scene;
        void Step(int frames = 1) {
            for (int i = 0; i < frames; ++i) scene.Step(kFrame);
        }
    } level;
    GuidePathRenderer* guide = nullptr;
    Engine::LineRenderer* line = nullptr;

    void Floor(const glm::vec3& topCenter, const glm::vec3& size) {
        auto& go = level.scene.CreateGameObject("Floor");
        // The box is centred on its object, so it is lowered by half its thickness: 0.5 thick puts
        // the centre at y = -0.25 and the walking surface at 0.
        go.transform().SetPosition(topCenter - glm::vec3(0, size.y * 0.5f, 0));
        go.AddComponent<Engine::NavWalkableBox>().size = size;
    }

    GuideScene() {
        auto& nav = level.scene.AddSystem<Engine::NavMeshSystem>();
        Floor({0, 0, 0}, {20, 0.5f, 20});
        Floor({25, 0, 0}, {6, 0.5f, 6});
        auto& wall = level.scene.CreateGameObject("Wall");
        // Centred at x = -2 and 16 wide, it spans -10 to 6 and leaves only the gap from 6 to 10
        // open.
        wall.transform().SetPosition({-2, 1.5f, 0});
        wall.AddComponent<Engine::NavObstacleBox>().size = {16, 3, 0.4f};
        // An EXPECT because gtest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(nav.Bake(level.scene).Succeeded());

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
    // Two points would be a straight line through the wall; going round needs at least one corner
    // between the ends.
    ASSERT_GE(points.size(), 3u);  // round the wall's end
    EXPECT_LT(Horizontal(points.front(), {0, 0, -5}), 0.3f);
    EXPECT_LT(Horizontal(points.back(), {0, 0, 5}), 0.3f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].y, 0.1f, 0.05f) << i;
        if (i > 0) {
            EXPECT_FALSE(SegmentCrossesWall(points[i - 1], points[i])) << i;
        }
    }

    // Both ends lie on the same side of the wall, so the path is a single segment, and the corners
    // of the earlier path must be gone from the line.
    s.guide->SetStartTargetPos({-5, 0, -5}, {-5, 0, -8});  // planned afresh every frame
    s.level.Step();
    EXPECT_EQ(s.line->PositionCount(), 2);
}

TEST(GuidePathRenderer, ShowsNoLineBetweenDisconnectedPartsOfTheMesh) {
    GuideScene s;
    // The floor ends at x = 10 and the island starts at x = 22. No partial path towards the gap is
    // drawn either.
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
    // The count stays at zero, so the path is not merely hidden while the line is off: no points
    // are written at all.
    EXPECT_EQ(s.line->PositionCount(), 0);
    s.guide->EnableLineRenderer(true);
    s.level.Step();
    EXPECT_GE(s.line->PositionCount(), 3);
}
