/*
 * Tests how a line keeps its points within the set count, and how those points and the width
 * become world positions and bounds.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/render/LineRenderer.h"

using namespace Engine;

TEST(LineRenderer, PositionsOutsideTheCountAreIgnoredAndReadAsTheOrigin) {
    Scene scene;
    auto& line = scene.CreateGameObject("Line").AddComponent<LineRenderer>();
    EXPECT_EQ(line.PositionCount(), 0);
    EXPECT_EQ(line.WorldBounds().Size(), glm::vec3(0));
    line.SetPositionCount(-3);
    EXPECT_EQ(line.PositionCount(), 0);
    line.SetPositionCount(2);
    line.SetPosition(1, {1, 2, 3});
    line.SetPosition(2, {9, 9, 9});
    line.SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line.GetPosition(1), glm::vec3(1, 2, 3));
    EXPECT_EQ(line.GetPosition(5), glm::vec3(0));
    // Index 2 was written while the count was 2, so growing to 3 must show the origin there and
    // not the refused 9s.
    line.SetPositionCount(3);
    EXPECT_EQ(line.GetPosition(2), glm::vec3(0));
}

TEST(LineRenderer, LocalPositionsAreCarriedByTheObject) {
    Scene scene;
    GameObject& go = scene.CreateGameObject("Line");
    go.transform().SetPosition({10, 0, 0});
    go.transform().SetLocalScale({2, 2, 2});
    auto& line = go.AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {0, 0, 1}});
    EXPECT_EQ(line.WorldPositions()[1], glm::vec3(0, 0, 1));
    line.useWorldSpace = false;
    // Scale first, then position: x is 0 * 2 + 10, z is 1 * 2 + 0.
    EXPECT_EQ(line.WorldPositions()[1], glm::vec3(10, 0, 2));
    line.SetWidth(1);
    // Half the width goes past the end point at z 2, giving 2.5. The object's scale of 2 does not
    // widen the line, or this would be 3.
    EXPECT_FLOAT_EQ(line.WorldBounds().Max().z, 2.5f);
}
