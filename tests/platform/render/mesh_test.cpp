/*
 * Tests the mesh container: which data it accepts, what it drops when the vertex count changes,
 * and how it computes normals and merges parts. Most tests start from Square(), whose four
 * vertices and known winding make indices and normals easy to work out by hand. Vertices have to
 * be set before triangles and other streams, because those are checked against the vertex count.
 */
#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

using namespace Engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A unit square in XZ facing up, wound so that its face normal is +Y.
std::shared_ptr<Mesh> Square() {
    auto m = std::make_shared<Mesh>("Square");
    m->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

// Takes the normal from the index order alone and ignores the stored normals, so the two can be
// checked against each other. The triangle must have an area, or normalize divides by zero.
glm::vec3 FaceNormal(const Mesh& m, int triangle) {
    const auto& v = m.Vertices();
    const auto& t = m.Triangles();
    const std::size_t i = static_cast<std::size_t>(triangle) * 3;
    return glm::normalize(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]));
}

}  // namespace

TEST(Mesh, AnEmptyMeshHasNoTrianglesAndEmptyBounds) {
    Mesh mesh;
    EXPECT_EQ(mesh.VertexCount(), 0);
    EXPECT_EQ(mesh.TriangleCount(), 0);
    EXPECT_EQ(mesh.GetBounds().Size(), glm::vec3(0));
    mesh.RecalculateNormals();
    EXPECT_TRUE(mesh.Normals().empty());
    EXPECT_EQ(Mesh::Merge({}).VertexCount(), 0);
    // An instance without a mesh is passed over and adds no vertices.
    EXPECT_EQ(Mesh::Merge({MeshInstance{nullptr, glm::mat4(1)}}).VertexCount(), 0);
}

TEST(Mesh, BadTrianglesAreRefusedAndTheMeshIsKept) {
    LogCapture log;
    auto mesh = Square();
    const std::uint64_t version = mesh->Version();
    // Two indices do not make a whole triangle. In the next call, index 4 is one past the last
    // vertex, 3.
    EXPECT_FALSE(mesh->SetTriangles({0, 1}));
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 4}));
    EXPECT_EQ(mesh->TriangleCount(), 2);
    // A refused change leaves the version alone, so nobody watching it sees a change that did not
    // happen.
    EXPECT_EQ(mesh->Version(), version);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    // Streams of the wrong length are refused too.
    mesh->SetNormals({{0, 1, 0}});
    EXPECT_TRUE(mesh->Normals().empty());
}

TEST(Mesh, ChangingTheVertexCountDropsStreamsAndTrianglesThatNoLongerFit) {
    auto mesh = Square();
    mesh->RecalculateNormals();
    // Four vertices become two, so the triangles' indices 2 and 3 would point past the end.
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(mesh->Normals().empty());
    EXPECT_EQ(mesh->TriangleCount(), 0);
    ExpectNear(mesh->GetBounds().Max(), {1, 0, 0});
}

TEST(Mesh, RecalculatedNormalsFollowTheWinding) {
    auto mesh = Square();
    mesh->RecalculateNormals();
    for (const glm::vec3& n : mesh->Normals()) ExpectNear(n, {0, 1, 0});
    // Reversed winding faces down.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    mesh->RecalculateNormals();
    for (const glm::vec3& n : mesh->Normals()) ExpectNear(n, {0, -1, 0});
}

TEST(Mesh, MergePlacesEachPartByItsMatrixAndOffsetsItsIndices) {
    auto a = Square();
    a->RecalculateNormals();
    auto b = Square();
    // Here b has colours but no normals, while a has normals but no colours, so the merge has to
    // fill in both kinds of gap.
    b->SetColors(std::vector<glm::vec4>(4, glm::vec4(1, 0, 0, 1)));
    const glm::mat4 moved = glm::translate(glm::mat4(1), glm::vec3(10, 0, 0));
    // Turned 90 degrees about X: its up normal now points along -Z.
    const glm::mat4 turned = glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(1, 0, 0));
    Mesh merged = Mesh::Merge({{a, glm::mat4(1)}, {b, moved}, {a, turned}});
    ASSERT_EQ(merged.VertexCount(), 12);
    ASSERT_EQ(merged.TriangleCount(), 6);
    ExpectNear(merged.Vertices()[4], {10, 0, 0});
    // Entry 6 is the first index of b: its 0 is moved by the four vertices of a.
    EXPECT_EQ(merged.Triangles()[6], 4u);
    // Normals: kept from a, defaulted to up for b (carried by its matrix), rotated for the turned copy.
    ASSERT_EQ(merged.Normals().size(), 12u);
    ExpectNear(merged.Normals()[5], {0, 1, 0});
    // Vertex 8 is the first of the third part. The w of 0 keeps any translation out of the
    // direction.
    ExpectNear(merged.Normals()[8], glm::vec3(turned * glm::vec4(0, 1, 0, 0)));
    // Colours: white where a part had none.
    ASSERT_EQ(merged.Colors().size(), 12u);
    EXPECT_EQ(merged.Colors()[0], glm::vec4(1));
    EXPECT_EQ(merged.Colors()[4], glm::vec4(1, 0, 0, 1));
    // The turn maps z 0..1 to y 0..-1, which gives the minimum. The maximum x is b's far edge, 10
    // + 1.
    ExpectNear(merged.GetBounds().Min(), {0, -1, 0});
    ExpectNear(merged.GetBounds().Max(), {11, 0, 1});
}

TEST(Mesh, MergeWithAMirroringMatrixKeepsFacesPointingOut) {
    auto a = Square();
    a->RecalculateNormals();
    // A negative determinant reverses the winding. The square lies at y 0, so its positions stay
    // put and only normals and index order can show the flip.
    const glm::mat4 mirror = glm::scale(glm::mat4(1), glm::vec3(1, -1, 1));
    Mesh merged = Mesh::Merge({{a, mirror}});
    // The mirrored square faces down, and its winding says so too.
    ExpectNear(merged.Normals()[0], {0, -1, 0});
    ExpectNear(FaceNormal(merged, 0), {0, -1, 0});
    ExpectNear(FaceNormal(merged, 1), {0, -1, 0});
}
