/*
 * Fills small scenes with shapes, meshes, lines, particles and blob shadows, builds a DrawList
 * from them through a camera and checks the batches, instances and vertices it holds. Fixture owns
 * the scene and its camera, and its Build returns a new list, so a test that changes the scene has
 * to build again to see the effect. Batches refer to the shared instances array by a first index
 * and a count, which is how the tests get from a batch to the colour or shape of what it draws.
 */
#include <set>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShapeRenderer.h"

using namespace Engine;

namespace {

// The camera stands at (0, 20, -14) and looks down at the origin, so shapes placed near the origin
// are in view unless a test moves them away on purpose. The camera pointer is owned by the scene
// and lives as long as it does.
struct Fixture {
    Scene scene;
    Camera* camera = nullptr;

    Fixture() {
        GameObject& go = scene.CreateGameObject("Main Camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition({0, 20, -14});
        go.transform().LookAt(glm::vec3(0));
        camera = &go.AddComponent<Camera>();
        camera->fieldOfView = 50;
    }

    ShapeRenderer& Shape(ShapeType type, glm::vec3 at, glm::vec3 size = glm::vec3(1), glm::vec4 color = glm::vec4(1)) {
        GameObject& go = scene.CreateGameObject("Shape");
        go.transform().SetPosition(at);
        auto& s = go.AddComponent<ShapeRenderer>();
        s.shape = type;
        s.size = size;
        s.color = color;
        return s;
    }

    DrawList Build() {
        DrawList list;
        list.Build(scene, *camera);
        return list;
    }
};

// Adds up instances, not batches: two batches of 3 and 4 give 7.
std::uint32_t Total(const std::vector<DrawBatch>& batches) {
    std::uint32_t n = 0;
    for (const DrawBatch& b : batches) n += b.count;
    return n;
}

}  // namespace

TEST(DrawList, AnEmptySceneDrawsNothing) {
    Fixture f;
    DrawList list = f.Build();
    EXPECT_TRUE(list.instances.empty());
    EXPECT_TRUE(list.opaqueBatches.empty());
    EXPECT_TRUE(list.lineIndices.empty());
    EXPECT_TRUE(list.particleIndices.empty());
}

// One batch per template and level of detail: sizes split a kind only by its level of detail.
TEST(DrawList, TwoThousandShapesOfThreeKindsMakeOneBatchPerKindAndDetailWhateverTheirSizes) {
    Fixture f;
    const ShapeType kinds[] = {ShapeType::RoundedBox, ShapeType::Capsule, ShapeType::Cylinder};
    for (int i = 0; i < 2000; ++i) {
        // Lays the shapes on a floor grid of 40 columns and 50 rows, half a unit apart: x runs
        // from -10 to 9.5 and z from -12 to 12.5.
        const float x = static_cast<float>(i % 40) * 0.5f - 10, z = static_cast<float>(i / 40) * 0.5f - 12;
        // Taking turns by 3 mixes the kinds in creation order, so few batches can come out only if
        // the list groups them. The remainder by 17 gives sizes from 0.2 to 0.36.
        ShapeRenderer& s = f.Shape(kinds[i % 3], {x, 0, z}, glm::vec3(0.2f + 0.01f * static_cast<float>(i % 17)));
        s.cornerRadius = 0.05f;
    }
    DrawList list = f.Build();
    std::set<std::pair<int, int>> templates;
    for (const DrawBatch& b : list.opaqueBatches) {
        // The set refuses a pair it already holds, so a false here means that one template was
        // split over two batches.
        EXPECT_TRUE(templates.emplace(static_cast<int>(b.shape), b.detail).second) << "a second batch of shape " << static_cast<int>(b.shape);
    }
    std::set<int> kindsSeen;
    for (const auto& t : templates) kindsSeen.insert(t.first);
    EXPECT_EQ(kindsSeen.size(), 3u);
    EXPECT_LE(list.opaqueBatches.size() + 0u, 3u * MeshFactory::kDetailLevels);
    // Shapes out of view are counted as culled, so the two numbers together show that none was
    // lost or drawn twice. The check after it makes sure that the total is not reached mostly by
    // culling.
    EXPECT_EQ(Total(list.opaqueBatches) + static_cast<std::uint32_t>(list.culled), 2000u);
    EXPECT_GT(Total(list.opaqueBatches), 1000u);
}

TEST(DrawList, HiddenDisabledAndInactiveShapesAreLeftOut) {
    Fixture f;
    f.Shape(ShapeType::Box, {0, 0, 0});
    f.Shape(ShapeType::Box, {1, 0, 0}).visible = false;
    f.Shape(ShapeType::Box, {2, 0, 0}).SetEnabled(false);
    f.Shape(ShapeType::Box, {3, 0, 0}).gameObject().SetActive(false);
    f.Shape(ShapeType::Box, {4, 0, 0}, glm::vec3(1), glm::vec4(1, 1, 1, 0));  // fully transparent
    ShapeRenderer& empty = f.Shape(ShapeType::Disc, {5, 0, 0});
    // A disc filled to 0 has no area, so it gives no instance although it is visible and opaque.
    empty.fillAmount = 0;
    DrawList list = f.Build();
    EXPECT_EQ(list.instances.size(), 1u);
    // Hidden shapes are not reported as culled; that number is for shapes the view leaves out.
    EXPECT_EQ(list.culled, 0);
}

TEST(DrawList, ShapesOutsideTheViewAreCulled) {
    Fixture f;
    f.Shape(ShapeType::Sphere, {0, 0, 0});
    // From the camera this lies at (0, 20, -46), while the view runs along (0, -20, 14). Their dot
    // product is -400 - 644 = -1044, and below zero means behind.
    f.Shape(ShapeType::Sphere, {0, 40, -60});   // behind the camera
    f.Shape(ShapeType::Sphere, {300, 0, 0});    // far to the side
    DrawList list = f.Build();
    EXPECT_EQ(list.instances.size(), 1u);
    EXPECT_EQ(list.culled, 2);
}

TEST(DrawList, TransparentShapesComeAfterOpaqueOnesFarthestFirst) {
    Fixture f;
    f.Shape(ShapeType::Box, {0, 0, -4}, glm::vec3(1), glm::vec4(1, 0, 0, 0.5f));
    f.Shape(ShapeType::Box, {0, 0, 6}, glm::vec3(1), glm::vec4(0, 1, 0, 0.5f));
    f.Shape(ShapeType::Box, {0, 0, 0});
    ShapeRenderer& glow = f.Shape(ShapeType::Sphere, {0, 0, 2});
    // The colour is fully opaque, so it is the additive blend alone that moves this sphere to the
    // transparent batches.
    glow.SetSharedMaterial(std::make_shared<Material>(glm::vec4(1), BlendMode::Additive));
    DrawList list = f.Build();
    ASSERT_EQ(list.opaqueBatches.size(), 1u);
    // The two see-through boxes share a template but stay apart, because the glow lies between
    // them in depth. One batch for both would break the order from far to near.
    ASSERT_EQ(list.transparentBatches.size(), 3u);
    // Far (z = 6) to near (z = -4): green, the additive glow, red.
    EXPECT_EQ(list.instances[list.transparentBatches[0].first].color, glm::vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(list.transparentBatches[1].blend, BlendMode::Additive);
    EXPECT_EQ(list.instances[list.transparentBatches[2].first].color, glm::vec4(1, 0, 0, 0.5f));
}

TEST(DrawList, ShadowsComeFromOpaqueLitShapesOnly) {
    Fixture f;
    // The light is needed first: it is what turns the shadow pass on, as the second half of the
    // test shows.
    f.scene.CreateGameObject("Sun").AddComponent<Light>().transform().SetForward({0.3f, -1, 0.4f});
    f.Shape(ShapeType::Box, {0, 0, 0});
    f.Shape(ShapeType::Box, {1, 0, 0}).unlit = true;
    f.Shape(ShapeType::Box, {2, 0, 0}).castShadows = false;
    f.Shape(ShapeType::Box, {3, 0, 0}, glm::vec3(1), glm::vec4(1, 1, 1, 0.5f));
    DrawList list = f.Build();
    EXPECT_TRUE(list.lighting.shadows);
    // Of the four boxes the first alone passes: the others are unlit, told not to cast, or half
    // transparent.
    EXPECT_EQ(list.shadowInstances.size(), 1u);
    // Without shadows on the light there is no shadow pass.
    f.scene.FindObjectOfType<Light>()->shadows = false;
    list = f.Build();
    EXPECT_FALSE(list.lighting.shadows);
    EXPECT_TRUE(list.shadowInstances.empty());
}

TEST(DrawList, MeshRenderersSharingAMeshAreOneBatchAndMaterialsReachTheInstances) {
    Fixture f;
    auto mesh = std::make_shared<Mesh>(MeshFactory::Sphere(0.5f));
    auto material = std::make_shared<Material>(glm::vec4(0.2f, 0.8f, 0.4f, 1));
    material->SetFloat("_Amplitude", 0.3f);
    material->SetVector("_DirectionVector", glm::vec4(1, 0, 0, 0));
    for (int i = 0; i < 5; ++i) {
        GameObject& go = f.scene.CreateGameObject("Item");
        go.transform().SetPosition({static_cast<float>(i), 0, 0});
        go.AddComponent<MeshFilter>().mesh = mesh;
        go.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    }
    // A renderer without a filter has no mesh to draw. It is skipped, so the batch count stays at
    // 1 and the instances at 5.
    f.scene.CreateGameObject("NoFilter").AddComponent<MeshRenderer>();
    DrawList list = f.Build();
    ASSERT_EQ(list.opaqueBatches.size(), 1u);
    // Compared by address: sharing the same Mesh object is what lets the five renderers join.
    EXPECT_EQ(list.opaqueBatches[0].mesh, mesh.get());
    EXPECT_EQ(list.opaqueBatches[0].count, 5u);
    EXPECT_EQ(list.instances[0].color, glm::vec4(0.2f, 0.8f, 0.4f, 1));
    // The material's amplitude travels in w of bend and the direction in the other parts, so both
    // reach the instance as one vector.
    EXPECT_FLOAT_EQ(list.instances[0].bend.w, 0.3f);
    EXPECT_FLOAT_EQ(list.instances[0].bend.x, 1.0f);
}

TEST(DrawList, LinesBecomeRibbonsWithOnePairOfVerticesPerPoint) {
    Fixture f;
    auto& line = f.scene.CreateGameObject("Line").AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 1}});  // the repeated point is dropped
    line.SetWidth(0.5f);
    line.alignment = LineAlignment::Flat;
    DrawList list = f.Build();
    // Three distinct points with two vertices each make 6. Two segments of two triangles each make
    // 2 x 6 = 12 indices.
    ASSERT_EQ(list.lineVertices.size(), 6u);
    EXPECT_EQ(list.lineIndices.size(), 12u);
    // Flat on the floor: the ribbon is half a unit wide across the first segment.
    EXPECT_NEAR(glm::distance(list.lineVertices[0].position, list.lineVertices[1].position), 0.5f, 1e-4f);
    EXPECT_NEAR(list.lineVertices[0].position.y, 0.0f, 1e-5f);
    // Vertices 4 and 5 belong to the last point, which is 1 + 1 = 2 units along. The dropped point
    // adds no length.
    EXPECT_NEAR(list.lineVertices[5].coord.x, 2.0f, 1e-5f);  // distance along the line

    line.loop = true;
    list = f.Build();
    // Closing the line makes 4 points and 3 segments, hence 8 vertices and 3 x 6 = 18 indices.
    EXPECT_EQ(list.lineVertices.size(), 8u);  // the first point again at the end
    EXPECT_EQ(list.lineIndices.size(), 18u);

    // A single point has no segment to draw, so the line gives no vertices and is not counted as a
    // renderer either.
    line.SetPositionCount(1);
    list = f.Build();
    EXPECT_TRUE(list.lineVertices.empty());
    EXPECT_EQ(list.lineRenderers, 0);
}

TEST(DrawList, ParticlesAndBlobShadowsAreDrawnAsQuadsAndDiscs) {
    Fixture f;
    GameObject& fx = f.scene.CreateGameObject("FX");
    auto& ps = fx.AddComponent<ParticleSystem>();
    // No particles of its own accord, so the 3 emitted by hand are the whole count and make 3 x 4
    // = 12 vertices.
    ps.emissionRate = 0;
    ps.Emit(3);
    ps.Simulate(0.2f);  // past the fade-in
    ps.additive = true;
    auto& blob = f.scene.CreateGameObject("Character").AddComponent<BlobShadow>();
    blob.radius = 0.6f;
    DrawList list = f.Build();
    EXPECT_EQ(list.particleCount, 3);
    EXPECT_EQ(list.particleVertices.size(), 12u);
    ASSERT_EQ(list.particleBatches.size(), 1u);
    EXPECT_TRUE(list.particleBatches[0].additive);
    ASSERT_EQ(list.blobBatches.size(), 1u);
    EXPECT_EQ(list.blobBatches[0].shape, ShapeType::Disc);
    // The disc's instance carries the blob's radius as it is, not its diameter.
    EXPECT_FLOAT_EQ(list.instances[list.blobBatches[0].first].shape.x, 0.6f);
}
