/*
 * Checks the evaluation of a Bezier curve and the two components that sample it: one writes
 * positions into a line renderer, the other sweeps a profile along the curve into a mesh. Segment
 * i runs from control point i to the next one, and a looped curve has one more segment, from the
 * last point back to the first. Both components work on the Bezier of their own object, so the
 * tests edit the curve and then rebuild or step the scene to see the result.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "characters/PolyPath.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "utils/Bezier.h"
#include "utils/BezierLineRenderer.h"
#include "utils/BezierLoft.h"

namespace Quillon {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Handles are positions in the same space as the point, not offsets from it. These lie one unit
// behind and ahead on z with the twist handles one above, so the curve passes the point heading
// along +z with +y up. Moving the position afterwards does not move the handles.
Bezier::Point PointAt(const glm::vec3& p) {
    Bezier::Point point;
    point.position = p;
    point.inTangentHandle = p + glm::vec3(0, 0, -1);
    point.inTangentTwistHandle = point.inTangentHandle + glm::vec3(0, 1, 0);
    point.outTangentHandle = p + glm::vec3(0, 0, 1);
    point.outTangentTwistHandle = point.outTangentHandle + glm::vec3(0, 1, 0);
    return point;
}

struct BezierTest : ::testing::Test {
    Engine::Scene scene;
    Bezier& MakeCurve(const char* name = "curve") { return scene.CreateGameObject(name).AddComponent<Bezier>(); }
};

TEST_F(BezierTest, ANewCurveIsMidwayAtAnEighthAlongZ) {
    auto& curve = MakeCurve();
    glm::mat4 m;
    ASSERT_TRUE(curve.LocalEvaluate(0, 0.5f, m));
    // The cubic weights at t = 0.5 are 1/8, 3/8, 3/8 and 1/8. The end point at z = 1 alone gives
    // 0.125, so the two handles of a new curve cancel out along z.
    ExpectNear(glm::vec3(m[3]), {0, 0, 0.125f});
    ASSERT_TRUE(curve.LocalEvaluate(0, 0.0f, m));
    ExpectNear(glm::vec3(m[3]), {0, 0, 0});
    ASSERT_TRUE(curve.LocalEvaluate(0, 1.0f, m));
    ExpectNear(glm::vec3(m[3]), {0, 0, 1});
}

TEST_F(BezierTest, SegmentsThatDoNotExistGiveFalseAndTheIdentity) {
    auto& curve = MakeCurve();
    // Two open points make one segment, index 0, so 1 is the first index past the end.
    for (int index : {1, 2, -1}) {
        SCOPED_TRACE(index);
        // The matrix starts as something other than the identity, so the test fails if a refused
        // call leaves it untouched.
        glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(9));
        EXPECT_FALSE(curve.LocalEvaluate(index, 0.5f, m));
        EXPECT_EQ(m, glm::mat4(1.0f));
    }
    curve.controlPoints.clear();
    glm::mat4 m;
    EXPECT_FALSE(curve.LocalEvaluate(0, 0.0f, m));
    // Looping adds a segment only when there is a point to close on, so an empty curve still has
    // none.
    curve.loop = true;
    EXPECT_FALSE(curve.LocalEvaluate(0, 0.0f, m));
    EXPECT_FLOAT_EQ(curve.GetApproximateLength(10), 0.0f);
}

TEST_F(BezierTest, ALoopedCurveClosesFromTheLastPointIntoTheFirstsIncomingHandle) {
    auto& curve = MakeCurve();
    curve.controlPoints = {PointAt({0, 0, 0}), PointAt({4, 0, 0}), PointAt({4, 0, 4})};
    // The incoming handle of the first point is used only by the closing segment. Moving it off
    // its usual place makes the result depend on the right handle being picked.
    curve.controlPoints[0].inTangentHandle = {-2, 0, 3};
    glm::mat4 m;
    // Three open points have segments 0 and 1 only, and index 2 comes into being with the loop.
    EXPECT_FALSE(curve.LocalEvaluate(2, 0.5f, m));
    curve.loop = true;
    ASSERT_TRUE(curve.LocalEvaluate(2, 0.5f, m));
    const auto& a = curve.controlPoints[2];
    const auto& b = curve.controlPoints[0];
    ExpectNear(glm::vec3(m[3]), Bezier::BezierPathCalculation(a.position, a.outTangentHandle, b.inTangentHandle, b.position, 0.5f));
    ASSERT_TRUE(curve.LocalEvaluate(2, 1.0f, m));
    ExpectNear(glm::vec3(m[3]), {0, 0, 0});
    // Indices past the closing segment are refused and not wrapped round to segment 0.
    EXPECT_FALSE(curve.LocalEvaluate(3, 0.0f, m));
}

TEST_F(BezierTest, RotationBlendsFromTheOutgoingToTheIncomingOrientation) {
    auto& curve = MakeCurve();
    curve.controlPoints[1].position = {0, 0, 5};
    // The incoming direction runs from the handle to the point: (0, 0, 5) - (-1, 0, 5) = (1, 0,
    // 0).
    curve.controlPoints[1].inTangentHandle = {-1, 0, 5};  // arriving along +X
    curve.controlPoints[1].inTangentTwistHandle = {-1, 1, 5};
    glm::mat4 start, end;
    ASSERT_TRUE(curve.LocalEvaluate(0, 0.0f, start));
    ASSERT_TRUE(curve.LocalEvaluate(0, 1.0f, end));
    // Multiplying with w = 0 leaves out the translation, so this is the direction in which the
    // placement faces.
    ExpectNear(glm::vec3(start * glm::vec4(0, 0, 1, 0)), {0, 0, 1});
    ExpectNear(glm::vec3(end * glm::vec4(0, 0, 1, 0)), {1, 0, 0});
    glm::mat4 beyond;
    ASSERT_TRUE(curve.LocalEvaluate(0, 3.0f, beyond));  // the blend holds t to 0..1
    ExpectNear(glm::vec3(beyond * glm::vec4(0, 0, 1, 0)), {1, 0, 0});
}

TEST_F(BezierTest, EvaluateAppliesTheObjectsPlacement) {
    auto& curve = MakeCurve();
    curve.transform().SetPosition({10, 0, 0});
    // A quarter turn about y takes local +z to +x. The end of a new curve at (0, 0, 1) becomes (1,
    // 0, 0), and the position adds 10.
    curve.transform().SetRotation(Engine::Math::Euler(0, 90, 0));
    glm::mat4 m;
    ASSERT_TRUE(curve.Evaluate(0, 1.0f, m));
    ExpectNear(glm::vec3(m[3]), {11, 0, 0});
}

TEST_F(BezierTest, ApproximateLengthSumsChordsOverEverySegment) {
    auto& curve = MakeCurve();
    // Handles on the chord make straight segments of exact length.
    auto straight = [](glm::vec3 p, glm::vec3 dir) {
        Bezier::Point point = PointAt(p);
        point.inTangentHandle = p - dir;
        point.outTangentHandle = p + dir;
        return point;
    };
    curve.controlPoints = {straight({0, 0, 0}, {1, 0, 0}), straight({3, 0, 0}, {1, 0, 0})};
    EXPECT_NEAR(curve.GetApproximateLength(8), 3.0f, 1e-5);
    // With no steps, or a negative number of them, there are no chords to sum, so the length is 0.
    EXPECT_FLOAT_EQ(curve.GetApproximateLength(0), 0.0f);
    EXPECT_FLOAT_EQ(curve.GetApproximateLength(-3), 0.0f);
    curve.controlPoints.push_back(straight({3, 0, 4}, {0, 0, 1}));
    const float open = curve.GetApproximateLength(64);
    curve.loop = true;
    // The closing segment runs from (3, 0, 4) to the origin, a straight distance of 5. Chords
    // joined end to end cannot total less than that, and 4.9 leaves room for rounding.
    EXPECT_GT(curve.GetApproximateLength(64), open + 4.9f);  // the closing segment back to the origin
}

TEST_F(BezierTest, GetPointsSpreadsPlacementsEvenlyByLength) {
    auto& curve = MakeCurve();
    curve.controlPoints = {PointAt({0, 0, 0}), PointAt({0, 0, 6})};
    // Handles at a third and two thirds of the way make z = 6t, a straight run of length 6. Four
    // placements, with both ends included, then lie at 0, 2, 4 and 6.
    curve.controlPoints[0].outTangentHandle = {0, 0, 2};
    curve.controlPoints[1].inTangentHandle = {0, 0, 4};
    const auto points = curve.GetPoints(4, 32);
    ASSERT_EQ(points.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(points[static_cast<std::size_t>(i)][3].z, 2.0f * static_cast<float>(i), 0.02f);
    EXPECT_TRUE(curve.GetPoints(0, 8).empty());
}

struct LineCase {
    int points;
    bool loop;
    int segmentCount;
    int expected;
};

// The expected count is segments * (segmentCount + 1): three open points give 2 * 21 = 42, and
// looped 3 * 21 = 63. A segmentCount below 1 counts as 1, so 0 gives 2 * 2 = 4. A single point has
// no segment when open, but looped it has one onto itself, hence 21.
TEST_F(BezierTest, LineRendererSetsSegmentCountPlusOnePositionsPerSegment) {
    const std::vector<LineCase> cases = {{3, false, 20, 42}, {3, true, 20, 63}, {3, false, 0, 4}, {2, false, -5, 2},
                                         {1, false, 20, 0},  {1, true, 20, 21}};
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, loop " << c.loop << ", count " << c.segmentCount);
        auto& go = scene.CreateGameObject("line");
        auto& curve = go.AddComponent<Bezier>();
        curve.controlPoints.clear();
        for (int i = 0; i < c.points; ++i) curve.controlPoints.push_back(PointAt({static_cast<float>(i), 0, 0}));
        curve.loop = c.loop;
        auto& line = go.AddComponent<Engine::LineRenderer>();
        auto& drawer = go.AddComponent<BezierLineRenderer>();
        drawer.segmentCount = c.segmentCount;
        drawer.Rebuild();
        EXPECT_EQ(line.PositionCount(), c.expected);
        EXPECT_EQ(line.loop, c.loop);
        // The positions are in the object's own space, so the line moves with the object without a
        // rebuild.
        EXPECT_FALSE(line.useWorldSpace);
        if (c.points == 3 && c.segmentCount == 20) {
            // Consecutive segments repeat their shared end point.
            EXPECT_EQ(line.GetPosition(20), line.GetPosition(21));
            // Each segment writes 21 positions, so index 20 is the last of segment 0 and lies on
            // the second control point.
            ExpectNear(line.GetPosition(20), {1, 0, 0});
        }
    }
}

TEST_F(BezierTest, LineRendererFollowsEditsOnlyWithAutoUpdate) {
    Bezier* curve = nullptr;
    Engine::LineRenderer* line = nullptr;
    BezierLineRenderer* drawer = nullptr;
    {
        auto build = scene.Build();
        auto& go = scene.CreateGameObject("line");
        curve = &go.AddComponent<Bezier>();
        line = &go.AddComponent<Engine::LineRenderer>();
        drawer = &go.AddComponent<BezierLineRenderer>();
    }
    ASSERT_EQ(line->PositionCount(), 21);  // built on waking
    // The third point adds a second segment, which shows in the line only after a rebuild: 21
    // positions before it and 2 * 21 = 42 after.
    curve->controlPoints.push_back(PointAt({0, 0, 2}));
    scene.Step(1.0 / 60);
    EXPECT_EQ(line->PositionCount(), 21);
    drawer->autoUpdate = true;
    scene.Step(1.0 / 60);
    EXPECT_EQ(line->PositionCount(), 42);
}

// The pointers are set anew for each test and belong to the scene. The loft has already built its
// mesh from the default curve and profile by the time a test body starts.
struct LoftTest : BezierTest {
    Bezier* curve = nullptr;
    BezierLoft* loft = nullptr;
    Engine::MeshFilter* filter = nullptr;

    void SetUp() override {
        auto build = scene.Build();
        auto& go = scene.CreateGameObject("loft");
        curve = &go.AddComponent<Bezier>();
        filter = &go.AddComponent<Engine::MeshFilter>();
        loft = &go.AddComponent<BezierLoft>();
    }
};

TEST_F(LoftTest, TheDefaultProfileOnTwoPointsMakesTwentyOneRingsOfThree) {
    const auto& mesh = loft->GetMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(filter->mesh, mesh);
    // Twenty steps along the one segment need 21 rings. A ring has one vertex more than the
    // profile has points, here 2 + 1, because the first point is repeated at its end.
    EXPECT_EQ(mesh->VertexCount(), 21 * 3);
    // An open profile of two points has one edge, so each of the 20 bands between rings is one
    // quad, or two triangles. The repeated vertex gets no faces.
    EXPECT_EQ(mesh->TriangleCount(), 20 * 2);
    EXPECT_TRUE(mesh->IsDynamic());
    EXPECT_EQ(mesh->UV().size(), mesh->Vertices().size());
    EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    // The last ring sits at the curve's end, with v = 1; k = L repeats the first shape point.
    ExpectNear(mesh->Vertices()[60], {0, 0, 1});
    ExpectNear(mesh->Vertices()[62], {0, 0, 1});
    EXPECT_FLOAT_EQ(mesh->UV()[60].y, 1.0f);
    // u runs over the profile as k / L, so the second of two points has 1 / 2.
    EXPECT_FLOAT_EQ(mesh->UV()[61].x, 0.5f);
    // The first quad: (v, v - W, v - W + 1) and (v, v - W + 1, v + 1) with v = 3, W = 3.
    const std::vector<std::uint32_t> first(mesh->Triangles().begin(), mesh->Triangles().begin() + 6);
    EXPECT_EQ(first, (std::vector<std::uint32_t>{3, 0, 1, 3, 1, 4}));
}

TEST_F(LoftTest, CloseJoinsTheLastProfilePointBackToTheFirst) {
    loft->profile = {{0, 0}, {1, 0}, {1, 1}};
    loft->subCount = 4;
    loft->close = false;
    // Four bands, two open edges and two triangles per quad make 16. Closing adds the edge from
    // the last point to the first, which makes 4 * 3 * 2 = 24.
    EXPECT_EQ(loft->GenerateMesh()->TriangleCount(), 4 * 2 * 2);
    loft->close = true;
    const auto mesh = loft->GenerateMesh();
    EXPECT_EQ(mesh->TriangleCount(), 4 * 3 * 2);
    EXPECT_EQ(mesh, loft->GetMesh());  // reused, not remade
}

TEST_F(LoftTest, DuplicationCloseAddsAnOffsetSkinInReverse) {
    loft->profile = {{0, 0}, {1, 0}};
    loft->thickness = 0.5f;
    loft->duplicationClose = true;
    const auto shape = loft->Shape();
    // The two profile points are followed by their offset copies in reverse order, so the outline
    // runs out along one skin and back along the other.
    ASSERT_EQ(shape.size(), 4u);
    // Edge along +x: its normal (rotated 90°) is +y. Point j's copy is at 2L - 1 - j.
    EXPECT_EQ(shape[0], glm::vec2(0, 0));
    EXPECT_EQ(shape[1], glm::vec2(1, 0));
    EXPECT_NEAR(shape[2].x, 1.0f, 1e-6);
    EXPECT_NEAR(shape[2].y, 0.5f, 1e-6);
    EXPECT_NEAR(shape[3].x, 0.0f, 1e-6);
    EXPECT_NEAR(shape[3].y, 0.5f, 1e-6);
    loft->subCount = 2;
    // Two steps give three rings, and each has the four shape points and the repeated first one: 3
    // * 5 = 15.
    EXPECT_EQ(loft->GenerateMesh()->VertexCount(), 3 * 5);
}

TEST_F(LoftTest, AProfileOfOnePointLeavesTheMeshAsItWas) {
    const auto before = loft->GetMesh();
    // The count is saved as a number because GenerateMesh returns this same mesh object, so
    // comparing the mesh with itself afterwards would show nothing.
    const int vertices = before->VertexCount();
    loft->profile = {{0, 0}};
    EXPECT_EQ(loft->GenerateMesh(), before);
    EXPECT_EQ(before->VertexCount(), vertices);
}

TEST_F(LoftTest, AProfilePathReplacesTheProfileAtEveryBuild) {
    auto& pathObject = scene.CreateGameObject("profile");
    auto& path = pathObject.AddComponent<PolyPath>();
    // The profile takes x and y from the path, and the z of 7 must be dropped.
    path.points = {{{0, 0, 7}, {}}, {{2, 0, 7}, {}}, {{2, 3, 7}, {}}};
    loft->profilePath = &path;
    loft->Build();
    EXPECT_EQ(loft->profile, (std::vector<glm::vec2>{{0, 0}, {2, 0}, {2, 3}}));
    // Three path points and the repeated first one make rings of 4, at the same 21 places along
    // the curve.
    EXPECT_EQ(filter->mesh->VertexCount(), 21 * 4);
}

TEST_F(LoftTest, ALoopedCurvesTubeEndsOnItsFirstRing) {
    curve->controlPoints = {PointAt({0, 0, 0}), PointAt({5, 0, 0}), PointAt({5, 0, 5})};
    curve->loop = true;
    loft->subCount = 5;
    const auto mesh = loft->GenerateMesh();
    const int ringSize = static_cast<int>(loft->profile.size()) + 1;
    // Neighbouring segments share the ring where they meet, unlike the line renderer's positions,
    // so there are 3 * 5 + 1 = 16 rings and not 3 * 6.
    EXPECT_EQ(mesh->VertexCount(), (3 * 5 + 1) * ringSize);
    const auto& v = mesh->Vertices();
    // The last ring is a separate set of vertices at the place of the first. They coincide because
    // the first point's incoming and outgoing handles give the same orientation. The index counts
    // back from the end, so k = 0 is the first vertex of the last ring.
    for (int k = 0; k < ringSize; ++k) ExpectNear(v[v.size() - static_cast<std::size_t>(ringSize - k)], v[static_cast<std::size_t>(k)], 1e-4f);
}

}  // namespace
}  // namespace Quillon
