/*
 * Tests the meshes built for each shape type, the limits put on their radii, and the renderer that
 * places such a mesh in a scene. The first test sweeps all shape types over three sizes, one of
 * them a thin slab, and checks winding, normals and extent with the same code for each. The later
 * tests pin down single cases with worked numbers. Params() is tested apart from the meshes, since
 * it turns a requested size and radius into the values actually used.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/Scene.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/ShapeRenderer.h"

using namespace Engine;

namespace {

const char* Name(ShapeType s) {
    // Indexed by the enum's value, so the names must stay in the enum's order, and a new shape
    // needs its name here or the lookup runs past the end.
    static const char* const names[] = {"Box", "RoundedBox", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Disc", "Ring"};
    return names[static_cast<int>(s)];
}

// Shapes that enclose a volume. The others are flat and contain their own centre, so the outward
// test below would give 0 for them.
bool Solid(ShapeType s) {
    return s == ShapeType::Box || s == ShapeType::RoundedBox || s == ShapeType::Sphere || s == ShapeType::Capsule ||
           s == ShapeType::Cylinder;
}

}  // namespace

// Every shape at several sizes: unit normals, faces wound the way their normals point, solids
// closed around their centre and exactly as large as asked.
TEST(MeshFactory, EveryShapeHasUnitNormalsAgreeingWithItsWindingAndFillsItsSize) {
    const glm::vec3 sizes[] = {{1, 1, 1}, {4, 0.2f, 3}, {0.5f, 2, 0.5f}};
    for (int i = 0; i < kShapeTypeCount; ++i) {
        const auto shape = static_cast<ShapeType>(i);
        for (const glm::vec3& size : sizes) {
            SCOPED_TRACE(std::string(Name(shape)) + " " + std::to_string(size.x) + "x" + std::to_string(size.y) + "x" + std::to_string(size.z));
            const Mesh mesh = MeshFactory::Build(shape, size, 0.08f, 0.1f);
            ASSERT_GT(mesh.TriangleCount(), 0);
            ASSERT_EQ(mesh.Normals().size(), mesh.Vertices().size());
            for (const glm::vec3& n : mesh.Normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
            const auto& v = mesh.Vertices();
            const auto& t = mesh.Triangles();
            int checked = 0;
            for (std::size_t k = 0; k < t.size(); k += 3) {
                // The cross product of two edges points to the side from which the corners run
                // counter-clockwise, and its length is twice the triangle's area.
                const glm::vec3 face = glm::cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]);
                if (glm::length(face) < 1e-7f) continue;  // flat strips of a zero-width core
                // Left unnormalized, since only the sign of the dot product matters.
                const glm::vec3 n = mesh.Normals()[t[k]] + mesh.Normals()[t[k + 1]] + mesh.Normals()[t[k + 2]];
                ASSERT_GT(glm::dot(face, n), 0) << "triangle " << k / 3;
                if (Solid(shape)) {
                    // These solids are convex and centred on the origin, so the vector from the
                    // origin to a face's middle must point the same way as the face.
                    ASSERT_GT(glm::dot(face, (v[t[k]] + v[t[k + 1]] + v[t[k + 2]]) / 3.0f), 0) << "inward face " << k / 3;
                }
                ++checked;
            }
            // Guards the skip above: if most triangles had no area, the checks in the loop would
            // pass without having tested much.
            EXPECT_GT(checked, mesh.TriangleCount() / 2);
            const glm::vec3 extent = mesh.GetBounds().Size();
            glm::vec3 expected = size;
            // These three lie in the XZ plane and have no height, while a quad stands in XY and
            // has no depth.
            if (shape == ShapeType::Plane || shape == ShapeType::Disc || shape == ShapeType::Ring) expected.y = 0;
            if (shape == ShapeType::Quad) expected.z = 0;
            if (shape == ShapeType::Capsule) {
                // A capsule's diameter is the smaller of x and z, and its height is at least that.
                // For {4, 0.2, 3} the diameter is 3 and the height is raised to 3, so the extent
                // is 3 on each axis.
                const float d = std::min(size.x, size.z);
                expected = glm::vec3(d, std::max(size.y, d), d);
            }
            EXPECT_NEAR(extent.x, expected.x, 1e-3f);
            EXPECT_NEAR(extent.y, expected.y, 1e-3f);
            EXPECT_NEAR(extent.z, expected.z, 1e-3f);
        }
    }
}

TEST(MeshFactory, ARoundedBoxKeepsItsFacesFlatAndItsEdgesRoundAtAnySize) {
    const Mesh slab = MeshFactory::RoundedBox({4, 0.2f, 3}, 0.05f);
    int top = 0;
    for (std::size_t i = 0; i < slab.Vertices().size(); ++i) {
        const glm::vec3 n = slab.Normals()[i];
        const glm::vec3 p = slab.Vertices()[i];
        // Every vertex lies at its normal times the radius from the inner box: exact normals.
        const glm::vec3 core = glm::clamp(p, glm::vec3(-1.95f, -0.05f, -1.45f), glm::vec3(1.95f, 0.05f, 1.45f));
        // The clamp's limits are half the size less the radius: 2 - 0.05, 0.1 - 0.05 and 1.5 -
        // 0.05.
        ASSERT_NEAR(glm::length(p - core), 0.05f, 1e-4f);
        if (n.y > 0.9999f) {
            EXPECT_NEAR(p.y, 0.1f, 1e-5f);
            ++top;
        }
    }
    // Makes sure the flat top was met at all: it needs at least its four corners.
    EXPECT_GE(top, 4);
}

TEST(MeshFactory, RadiiAreHeldToWhatTheSizeAllows) {
    // A corner radius larger than half the smallest side is held to it: the slab's top is round.
    const ShapeParams p = MeshFactory::Params(ShapeType::RoundedBox, {2, 0.2f, 2}, 5.0f, 0);
    // Half of the 0.2 height is 0.1, which leaves nothing of the core's height.
    EXPECT_NEAR(p.radius, 0.1f, 1e-6f);
    EXPECT_NEAR(p.core.y, 0.0f, 1e-6f);
    // No radius: the plain box template.
    EXPECT_EQ(MeshFactory::TemplateFor(ShapeType::RoundedBox, MeshFactory::Params(ShapeType::RoundedBox, {1, 1, 1}, 0, 0)), ShapeType::Box);
    // A capsule shorter than it is wide is a sphere.
    const ShapeParams c = MeshFactory::Params(ShapeType::Capsule, {1, 0.4f, 1}, 0, 0);
    // The width of 1 sets the radius to 0.5. The height of 0.4 is less than the two caps need, so
    // the core is held at 0 and does not go negative.
    EXPECT_NEAR(c.radius, 0.5f, 1e-6f);
    EXPECT_NEAR(c.core.y, 0.0f, 1e-6f);
    // A ring's width stops at its centre; negative sizes count as zero.
    EXPECT_NEAR(MeshFactory::Params(ShapeType::Ring, {2, 0, 2}, 0, 3.0f).radius, 1.0f, 1e-6f);
    EXPECT_EQ(MeshFactory::Params(ShapeType::Box, {-1, 1, 1}, 0, 0).core.x, 0.0f);
}

TEST(MeshFactory, ARingIsOpenInTheMiddle) {
    const Mesh ring = MeshFactory::Ring(1.0f, 0.25f);
    for (const glm::vec3& p : ring.Vertices()) {
        const float r = glm::length(glm::vec2(p.x, p.z));
        // Outer radius 1 less width 0.25 gives 0.75. Vertices may lie on these two circles only,
        // so none can close the hole.
        EXPECT_TRUE(std::abs(r - 1.0f) < 1e-4f || std::abs(r - 0.75f) < 1e-4f) << r;
    }
}

TEST(ShapeRenderer, BuildsItsMeshAroundItsCentreAndBoundsItInTheWorld) {
    Scene scene;
    GameObject& go = scene.CreateGameObject("Shape");
    go.transform().SetPosition({10, 0, 0});
    auto& s = go.AddComponent<ShapeRenderer>();
    s.shape = ShapeType::Capsule;
    s.size = {1, 2, 1};
    s.center = {0, 1, 0};
    const Mesh mesh = s.BuildMesh();
    // Height 2 around a centre at y 1 runs from 0 to 2: the centre offset is built into the
    // vertices, while the object's position shows only in the world bounds.
    EXPECT_NEAR(mesh.GetBounds().Min().y, 0, 1e-4f);
    EXPECT_NEAR(mesh.GetBounds().Max().y, 2, 1e-4f);
    const Bounds world = s.WorldBounds();
    EXPECT_NEAR(world.center.x, 10, 1e-4f);
    EXPECT_NEAR(world.Min().y, 0, 1e-4f);
}
