/*
 * Bakes navigation meshes from small scenes and checks the paths, nearest points and rays they
 * answer with. The usual order is to create a scene, add the NavMeshSystem, place floors and
 * obstacles, bake, and query only once the bake is known to have succeeded. Expected positions
 * follow from the placed boxes and the agent radius, with some slack for the voxel grid. Other
 * tests bake levels or settings that must fail, then check the error text and which mesh is left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSystem.h"
#include "NavTestLevel.h"

using namespace Engine;
using namespace NavTest;

namespace {

// Searched for as part of the error, so the message may carry more text around it.
constexpr const char* kNoFloor = "the level has no walkable floor";

}  // namespace

// Each query must report failure through its return value and also leave its output object in a
// defined state: an invalid path without corners, or a hit that is not set. Raycast is the odd one
// out, since true means blocked.
TEST(NavMeshSystem, QueriesWithoutABakedMeshFailCleanly) {
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    EXPECT_FALSE(nav.HasNavMesh());

    NavMeshPath path;
    EXPECT_FALSE(nav.CalculatePath({0, 0, 0}, {1, 0, 1}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.Corners().empty());

    NavMeshHit hit;
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 10, hit));
    EXPECT_FALSE(hit.hit);
    // With nothing to walk on, a ray is blocked where it starts.
    EXPECT_TRUE(nav.Raycast({1, 0, 2}, {5, 0, 2}, hit));
    EXPECT_EQ(hit.position, glm::vec3(1, 0, 2));
    // No agent was ever added, so neither a default handle nor one with values filled in may count
    // as valid.
    EXPECT_FALSE(nav.IsValid(NavAgentHandle{}));
    EXPECT_FALSE(nav.IsValid(NavAgentHandle{0, 1}));
    scene.Step(kFrame);  // an update without a mesh does nothing
}

TEST(NavMeshSystem, LevelsWithoutUsableFloorReportTheMissingFloor) {
    struct Case {
        const char* what;
        void (*build)(Scene&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers. The narrow floor
    // fails because the mesh keeps the agent radius from both edges: 2 x 0.4 m is more than its
    // 0.6 m width.
    const Case cases[] = {
        {"an empty scene", [](Scene&) {}},
        {"only obstacles", [](Scene& s) { AddObstacle(s, {0, 1, 0}, {4, 2, 4}); }},
        {"a floor on an inactive object",
         [](Scene& s) { AddFloor(s, {0, 0, 0}, {10, 0.5f, 10}).gameObject().SetActive(false); }},
        {"a disabled floor component", [](Scene& s) { AddFloor(s, {0, 0, 0}, {10, 0.5f, 10}).SetEnabled(false); }},
        {"a floor covered by an obstacle",
         [](Scene& s) {
             AddFloor(s, {0, 0, 0}, {10, 0.5f, 10});
             // The obstacle stands on the floor from y = 0 to 2 and reaches 1 m past it on each
             // side, so no uncovered rim is left to walk on.
             AddObstacle(s, {0, 1, 0}, {12, 2, 12});
         }},
        {"a floor narrower than the agent", [](Scene& s) { AddFloor(s, {0, 0, 0}, {0.6f, 0.5f, 10}); }},
        {"a floor too steep", [](Scene& s) {
             AddFloor(s, {0, 0, 0}, {10, 0.5f, 10}).transform().SetRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps one case's objects out of the next bake.
        Scene scene;
        auto& nav = scene.AddSystem<NavMeshSystem>();
        c.build(scene);
        const NavMeshBakeResult result = nav.Bake(scene);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_NE(result.error.find(kNoFloor), std::string::npos) << result.error;
        EXPECT_FALSE(nav.HasNavMesh());
    }
}

TEST(NavMeshSystem, InvalidSettingsAreRefusedByName) {
    struct Case {
        const char* field;
        void (*spoil)(NavMeshBakeSettings&);
    };
    // Each case spoils one field and leaves the others at their defaults, so the error can only be
    // about that field. NaN deserves its own case because it compares false with everything, so a
    // test such as `x <= 0` does not catch it.
    const Case cases[] = {
        {"cellSize", [](NavMeshBakeSettings& s) { s.cellSize = 0; }},
        {"agentRadius", [](NavMeshBakeSettings& s) { s.agentRadius = std::nanf(""); }},
        {"agentHeight", [](NavMeshBakeSettings& s) { s.agentHeight = -1; }},
        {"tileSize", [](NavMeshBakeSettings& s) { s.tileSize = 3; }},
        {"maxAgents", [](NavMeshBakeSettings& s) { s.maxAgents = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Scene scene;
        auto& nav = scene.AddSystem<NavMeshSystem>();
        // The level itself can be baked, which leaves the spoiled setting as the only reason to
        // fail.
        BuildFloorWithWall(scene);
        NavMeshBakeSettings settings;
        c.spoil(settings);
        const NavMeshBakeResult result = nav.Bake(scene, settings);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_NE(result.error.find(c.field), std::string::npos) << result.error;
    }
}

TEST(NavMeshSystem, FailedBakeKeepsTheEarlierMesh) {
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    BuildFloorWithWall(scene);
    ASSERT_TRUE(nav.Bake(scene).Succeeded());
    NavMeshBakeSettings bad;
    bad.cellSize = -1;
    EXPECT_FALSE(nav.Bake(scene, bad).Succeeded());
    NavMeshPath path;
    // The ends lie on opposite sides of the wall, so an answer here needs the complete mesh from
    // the first bake.
    EXPECT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
}

TEST(NavMeshSystem, PathAroundAWallHasCornersAndNeverCrossesIt) {
    struct Case {
        const char* what;
        int tileSize;
    };
    // Tile size 0 bakes the whole level as a single tile. With 32 cells per tile the same route
    // has to cross tile borders, and it must meet the same limits.
    for (const Case c : {Case{"one tile", 0}, Case{"tiles of 32 cells", 32}}) {
        SCOPED_TRACE(c.what);
        Scene scene;
        auto& nav = scene.AddSystem<NavMeshSystem>();
        BuildFloorWithWall(scene);
        NavMeshBakeSettings settings;
        settings.tileSize = c.tileSize;
        const NavMeshBakeResult baked = nav.Bake(scene, settings);
        ASSERT_TRUE(baked.Succeeded()) << baked.error;
        EXPECT_GT(baked.polygons, 0);
        if (c.tileSize == 0) EXPECT_EQ(baked.tiles, 1);
        else EXPECT_GT(baked.tiles, 4);

        const glm::vec3 from(0, 0, -5), to(0, 0, 5);
        NavMeshPath path;
        ASSERT_TRUE(nav.CalculatePath(from, to, path));
        EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
        const auto& corners = path.Corners();
        // A straight route would have two corners, start and end; going round the wall needs at
        // least one more.
        ASSERT_GE(corners.size(), 3u);
        EXPECT_LT(glm::distance(corners.front(), from), 0.05f);
        EXPECT_LT(glm::distance(corners.back(), to), 0.05f);
        // Set when a corner lies beyond the wall's +x end, which shows that the route went round
        // that side.
        bool throughGap = false;
        for (std::size_t i = 1; i < corners.size(); ++i) {
            // The mesh keeps the agent radius (0.4) from the wall; allow one cell of voxel error.
            EXPECT_FALSE(CrossesWall(corners[i - 1], corners[i], 0.2f))
                << "segment " << i << " from (" << corners[i - 1].x << ", " << corners[i - 1].z << ") to ("
                << corners[i].x << ", " << corners[i].z << ")";
            if (corners[i].x > kWallMaxX) throughGap = true;
        }
        EXPECT_TRUE(throughGap);
        // Around the wall end and back: about 2 x sqrt(6.4² + 5²).
        EXPECT_GT(path.Length(), 15.5f);
        // The estimate comes to about 16.2 m, against 10 m straight through the wall. The lower
        // limit catches a shortcut, this one a needless detour.
        EXPECT_LT(path.Length(), 18.0f);
    }
}

TEST(NavMeshSystem, UnreachableTargetGivesAPartialPathToTheClosestReachablePoint) {
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    BuildFloorWithWall(scene);
    AddFloor(scene, {11.5f, 0, 5}, {2, 0.5f, 2}, "Island");  // 1 m beyond the floor's edge
    ASSERT_TRUE(nav.Bake(scene).Succeeded());

    NavMeshPath path;
    // A partial path still returns true, so a caller that must really arrive has to look at Status
    // as well.
    ASSERT_TRUE(nav.CalculatePath({0, 0, 5}, {11.5f, 0, 5}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.Corners().empty());
    const glm::vec3 end = path.Corners().back();
    // Clamped onto the main floor at its edge (10 m less the agent radius), facing the island.
    EXPECT_GT(end.x, 9.0f);
    EXPECT_LT(end.x, 10.0f);
    // The end keeps the target's z, so it is the edge point nearest the island and not just any
    // point on the edge.
    EXPECT_NEAR(end.z, 5.0f, 0.5f);
}

TEST(NavMeshSystem, EndsOffTheMeshGiveNoPath) {
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    BuildFloorWithWall(scene);
    ASSERT_TRUE(nav.Bake(scene).Succeeded());
    NavMeshPath path;
    EXPECT_FALSE(nav.CalculatePath({0, 0, -5}, {100, 0, 100}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.Corners().empty());
    // Height counts in the search: a start 50 m above the floor finds no mesh. A NaN coordinate is
    // refused in the same way.
    EXPECT_FALSE(nav.CalculatePath({0, 50, -5}, {0, 0, 5}, path));
    EXPECT_FALSE(nav.CalculatePath({0, 0, -5}, {0, std::nanf(""), 5}, path));
    // A failed query clears an earlier result.
    ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_FALSE(nav.CalculatePath({0, 0, -5}, {100, 0, 100}, path));
    EXPECT_TRUE(path.Corners().empty());
}

TEST(NavMeshSystem, SamplePositionFindsTheFloorOnlyWithinTheDistance) {
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    BuildFloorWithWall(scene);
    AddFloor(scene, {-6, 0.5f, 6}, {3, 0.5f, 3}, "Platform");  // a top at a multiple of the cell height
    ASSERT_TRUE(nav.Bake(scene).Succeeded());

    NavMeshHit hit;
    // The floor lies 1 m straight below the point, within the 2 m allowed, so x stays and the
    // distance is 1.
    ASSERT_TRUE(nav.SamplePosition({2, 1, -5}, 2, hit));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.01f);  // floor tops come out at their height
    EXPECT_NEAR(hit.position.x, 2.0f, 0.01f);
    EXPECT_NEAR(hit.distance, 1.0f, 0.01f);
    ASSERT_TRUE(nav.SamplePosition({-6, 0.7f, 6}, 1, hit));
    EXPECT_NEAR(hit.position.y, 0.5f, 0.01f);

    // The same point with a reach of 0.5 m falls short of the floor 1 m below. The earlier result
    // in `hit` must be cleared, and a reach of 0 finds nothing either.
    EXPECT_FALSE(nav.SamplePosition({2, 1, -5}, 0.5f, hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(nav.SamplePosition({2, 1, -5}, 0, hit));
    // Inside the wall: the nearest floor is beside it, kept clear by about the agent radius.
    ASSERT_TRUE(nav.SamplePosition({0, 0, 0.05f}, 1.5f, hit));
    // Either side of the wall is a fair answer, hence the absolute value. The clearance asked for
    // is 0.25 m, less than the 0.4 m radius, to allow for voxel error.
    EXPECT_GT(std::abs(hit.position.z), kWallHalfThickness + 0.25f);
}

TEST(NavMeshSystem, RaycastStopsAtTheWallAndCrossesOpenFloor) {
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    BuildFloorWithWall(scene);
    ASSERT_TRUE(nav.Bake(scene).Succeeded());

    NavMeshHit hit;
    ASSERT_TRUE(nav.Raycast({0, 0, -5}, {0, 0, 5}, hit));
    EXPECT_TRUE(hit.hit);
    // The ray travels towards +z, so it must stop on the near side, short of the wall by roughly
    // the agent radius.
    EXPECT_LT(hit.position.z, -kWallHalfThickness);
    EXPECT_GT(hit.position.z, -kWallHalfThickness - 0.7f);
    // The normal points back towards the start of the ray.
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);
    // The ray starts at z = -5, so the distance is hit.z + 5; a stop at z = -0.6, for instance,
    // gives 4.4.
    EXPECT_NEAR(hit.distance, 5.0f + hit.position.z, 0.01f);

    // An unblocked ray returns false but still fills in the position, which is then the end point
    // asked for.
    EXPECT_FALSE(nav.Raycast({0, 0, -5}, {3, 0, -1}, hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_LT(glm::distance(hit.position, glm::vec3(3, 0, -1)), 0.02f);
    // Through the gap past the wall's end.
    EXPECT_FALSE(nav.Raycast({8, 0, -5}, {8, 0, 5}, hit));
}

TEST(NavMeshSystem, LowObstaclesCarveTheFloorWhicheverIsCreatedFirst) {
    // A box lower than a step would merge into the floor when voxelised after it.
    for (bool obstacleFirst : {true, false}) {
        SCOPED_TRACE(obstacleFirst ? "obstacle first" : "floor first");
        Scene scene;
        auto& nav = scene.AddSystem<NavMeshSystem>();
        if (obstacleFirst) AddObstacle(scene, {0, 0.05f, 0}, {2, 0.1f, 2}, "Rug");
        AddFloor(scene, {0, 0, 0}, {10, 0.5f, 10});
        if (!obstacleFirst) AddObstacle(scene, {0, 0.05f, 0}, {2, 0.1f, 2}, "Rug");
        ASSERT_TRUE(nav.Bake(scene).Succeeded());
        NavMeshHit hit;
        ASSERT_TRUE(nav.SamplePosition({0, 0.1f, 0}, 3, hit));
        // The box reaches 1 m from the centre and the agent radius adds 0.4 m, so the nearest
        // floor is about 1.4 m out; 1.25 leaves room for voxel error. The larger of the two
        // coordinates is the one that tells whether a point is outside a square.
        EXPECT_GT(std::max(std::abs(hit.position.x), std::abs(hit.position.z)), 1.25f);
        NavMeshPath path;
        ASSERT_TRUE(nav.CalculatePath({0, 0, -3}, {0, 0, 3}, path));
        // The straight line from z = -3 to 3 crosses the box, so a route with only two corners
        // would mean that the floor was not carved.
        EXPECT_GE(path.Corners().size(), 3u);
    }
}

TEST(NavMeshSystem, SourcesUseTheirWorldTransform) {
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    // A mirrored parent turns triangle winding inside out; the floor must stay walkable.
    auto& parent = scene.CreateGameObject("Mirrored");
    parent.transform().SetLocalScale({-1, 1, 1});
    AddFloor(scene, {0, 0, 0}, {20, 0.5f, 20}).transform().SetParent(&parent.transform(), true);
    // A wall built along x and turned a quarter round about Y: it now runs along z at x = 0.
    auto& wall = AddObstacle(scene, {0, 1.5f, -2}, {12, 3, 0.4f});
    // Turned, the 12 m wall covers z = -8 to 4. Had the bake ignored the rotation, the wall would
    // run along x from -6 to 6 at z = -2 and block the second ray below, which passes at x = -3.
    wall.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ASSERT_TRUE(nav.Bake(scene).Succeeded());

    NavMeshHit hit;
    EXPECT_TRUE(nav.Raycast({-3, 0, -2}, {3, 0, -2}, hit));   // across it
    EXPECT_FALSE(nav.Raycast({-3, 0, -5}, {-3, 0, 1}, hit));  // beside it, along it
    EXPECT_FALSE(nav.Raycast({-3, 0, 6}, {3, 0, 6}, hit));    // past its end (z = 4)
}

TEST(NavMeshSystem, LargeLevelsAreBakedInTilesThatJoin) {
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    AddFloor(scene, {0, 0, 0}, {130, 0.5f, 30});
    // The wall covers 20 m of the floor's 30 m depth, leaving 5 m open at each end.
    AddObstacle(scene, {0, 1.5f, 0}, {0.4f, 3, 20});
    const NavMeshBakeResult baked = nav.Bake(scene);
    ASSERT_TRUE(baked.Succeeded()) << baked.error;
    EXPECT_GT(baked.tiles, 1);
    NavMeshPath path;
    ASSERT_TRUE(nav.CalculatePath({-60, 0, 0}, {60, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    // The straight distance is 120 m; going round a wall end at about z = 10.4 makes it nearly
    // 121.8 m. A complete path of that length shows that the tiles are linked across their
    // borders.
    EXPECT_GT(path.Length(), 120.0f);
}
