/*
 * Checks that a path keeps its points in the local space of its object, turns them into world
 * points and gizmo lines on request, and hands them to a line renderer on the same object. The
 * copy in the renderer is a snapshot: later edits of the path stay unseen until the drawer is
 * rebuilt or updates itself on a step. LineFixture builds the object with path, line and drawer
 * for the tests that need all three.
 */
#include <gtest/gtest.h>

#include "characters/PolyPath.h"
#include "characters/PolyPathLineRenderer.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/LineRenderer.h"

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(PolyPath, ANewPathHoldsTwoPointsOneUnitForward) {
    Engine::Scene scene;
    auto& path = scene.CreateGameObject("path").AddComponent<PolyPath>();
    ASSERT_EQ(path.points.size(), 2u);
    EXPECT_EQ(path.points[0].position, glm::vec3(0, 0, 0));
    EXPECT_EQ(path.points[1].position, glm::vec3(0, 0, 1));
}

TEST(PolyPath, PlacingTheObjectChangesWorldPointsButNotLocalOnes) {
    Engine::Scene scene;
    auto& path = scene.CreateGameObject("path").AddComponent<PolyPath>();
    path.points = {{{1, 0, 0}, {}}, {{0, 0, 2}, {}}};
    path.transform().SetPosition({10, 1, 0});
    path.transform().SetRotation(Engine::Math::Euler(0, 90, 0));
    path.transform().SetLocalScale({2, 2, 2});
    const auto world = path.GetWorldPosition();
    ASSERT_EQ(world.size(), 2u);
    // Scale comes first, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), the 90
    // degree yaw turns it to (0, 0, -2), and adding (10, 1, 0) gives (10, 1, -2).
    ExpectNear(world[0], {10, 1, -2});
    ExpectNear(world[1], {14, 1, 0});
    EXPECT_EQ(path.points[0].position, glm::vec3(1, 0, 0));
    EXPECT_EQ(path.points[1].position, glm::vec3(0, 0, 2));
}

TEST(PolyPath, TheClosingLineAppearsFromThreePoints) {
    Engine::Scene scene;
    auto& path = scene.CreateGameObject("path").AddComponent<PolyPath>();
    auto lines = path.GizmoLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].color, PolyPath::kLineColor);

    path.points.push_back({{1, 0, 1}, {}});
    lines = path.GizmoLines();
    // Three points give two joining lines plus the closing one from the last point back to the
    // first; with two points it would only retrace the single line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].color, PolyPath::kLineColor);
    EXPECT_EQ(lines[2].color, PolyPath::kClosingLineColor);
    EXPECT_EQ(lines[2].from, glm::vec3(1, 0, 1));
    EXPECT_EQ(lines[2].to, glm::vec3(0, 0, 0));
    EXPECT_EQ(PolyPath::kClosingLineColor, glm::vec4(0.8f, 0.1f, 0.2f, 1.0f));

    path.points.clear();
    EXPECT_TRUE(path.GizmoLines().empty());
}

struct LineFixture : ::testing::Test {
    Engine::Scene scene;
    PolyPath* path = nullptr;
    Engine::LineRenderer* line = nullptr;
    Quillon::PolyPathLineRenderer* drawer = nullptr;

    void SetUp() override {
        auto build = scene.Build();
        auto& go = scene.CreateGameObject("path");
        go.transform().SetPosition({5, 0, 5});
        path = &go.AddComponent<PolyPath>();
        path->points.push_back({{1, 0, 1}, {}});
        line = &go.AddComponent<Engine::LineRenderer>();
        drawer = &go.AddComponent<Quillon::PolyPathLineRenderer>();
    }
};

TEST_F(LineFixture, TheLineIsDrawnInTheObjectsLocalSpace) {
    ASSERT_EQ(line->PositionCount(), 3);
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_EQ(line->GetPosition(2), glm::vec3(1, 0, 1));
    // The object stands at (5, 0, 5), so local (1, 0, 1) lands on (6, 0, 6).
    ExpectNear(line->WorldPositions()[2], {6, 0, 6});
}

TEST_F(LineFixture, EditsWhileRunningShowOnlyWithAutoUpdate) {
    path->points[0].position = {0, 3, 0};
    path->points.push_back({{2, 0, 2}, {}});
    scene.Step(1.0 / 60);
    EXPECT_EQ(line->PositionCount(), 3);
    EXPECT_EQ(line->GetPosition(0), glm::vec3(0, 0, 0));
    // With the flag set, the next step copies both the moved first point and the fourth one.
    drawer->autoUpdate = true;
    scene.Step(1.0 / 60);
    EXPECT_EQ(line->PositionCount(), 4);
    EXPECT_EQ(line->GetPosition(0), glm::vec3(0, 3, 0));
}

TEST(PolyPathLineRenderer, DoesNothingWithoutAPathOrALine) {
    Engine::Scene scene;
    auto& go = scene.CreateGameObject("bare");
    auto& drawer = go.AddComponent<Quillon::PolyPathLineRenderer>();
    // The drawer is stepped while it has neither component, so a failed lookup must not be final.
    drawer.autoUpdate = true;
    scene.Step(1.0 / 60);
    auto& line = go.AddComponent<Engine::LineRenderer>();
    go.AddComponent<PolyPath>();
    drawer.Rebuild();  // found now, on its next use
    EXPECT_EQ(line.PositionCount(), 2);
}

}  // namespace
