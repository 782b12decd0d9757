/*
 * Checks the conversions between world and screen points, the ray through a pixel, the aspect
 * ratio and the choice of the main camera. The geometry tests share TopDownCamera, which looks at
 * the world origin on a 540 by 960 screen. A screen point holds pixels in x and y and the distance
 * from the camera in z, and it is this z that lets the conversion be undone. No test steps the
 * scene, so the camera must answer from its current transform and fields.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"

using namespace Engine;

namespace {

// Compares axis by axis with a tolerance, because projecting a point and undoing it rounds, and a
// failure then shows which axis is off.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A camera above and behind the origin looking down at it, as the game's camera does.
Camera& TopDownCamera(Scene& scene, const glm::vec3& position = {0, 18, -12}) {
    GameObject& go = scene.CreateGameObject("Main Camera");
    go.SetTag("MainCamera");
    go.transform().SetPosition(position);
    // LookAt has to follow SetPosition, since the direction to the origin depends on where the
    // camera stands.
    go.transform().LookAt(glm::vec3(0));
    auto& camera = go.AddComponent<Camera>();
    camera.SetScreenSize(540, 960);
    return camera;
}

}  // namespace

TEST(Camera, TheLookedAtPointIsTheMiddleOfTheScreenAtItsDistance) {
    Scene scene;
    Camera& camera = TopDownCamera(scene);
    const glm::vec3 p = camera.WorldToScreenPoint(glm::vec3(0));
    EXPECT_NEAR(p.x, 270, 1e-2);
    EXPECT_NEAR(p.y, 480, 1e-2);
    // The distance is sqrt(18 * 18 + 12 * 12), about 21.63.
    EXPECT_NEAR(p.z, glm::length(glm::vec3(0, 18, -12)), 1e-3);
}

TEST(Camera, ScreenAxesFollowTheLeftHandedWorld) {
    Scene scene;
    Camera& camera = TopDownCamera(scene);
    const glm::vec3 centre = camera.WorldToScreenPoint(glm::vec3(0));
    // +X is right on the screen, +Z (away from the camera) is up the screen.
    EXPECT_GT(camera.WorldToScreenPoint(glm::vec3(1, 0, 0)).x, centre.x + 1);
    EXPECT_GT(camera.WorldToScreenPoint(glm::vec3(0, 0, 1)).y, centre.y + 1);
    // A point behind the camera has a negative distance.
    EXPECT_LT(camera.WorldToScreenPoint(glm::vec3(0, 30, -40)).z, 0);
}

TEST(Camera, ScreenToWorldUndoesWorldToScreen) {
    struct Case {
        bool orthographic;
        glm::vec4 viewport;
    };
    // Viewports are x, y, width and height as fractions of the screen: the third covers 270 by 576
    // pixels starting at (135, 96).
    const Case cases[] = {{false, {0, 0, 1, 1}}, {true, {0, 0, 1, 1}}, {false, {0.25f, 0.1f, 0.5f, 0.6f}}, {true, {0.5f, 0, 0.5f, 1}}};
    const glm::vec3 points[] = {{0, 0, 0}, {3, 0, 4}, {-5, 2, -1}, {1.5f, 0.5f, 9}};
    for (const Case& c : cases) {
        Scene scene;
        Camera& camera = TopDownCamera(scene);
        camera.orthographic = c.orthographic;
        // Set in every case, though it matters only to the orthographic ones.
        camera.orthographicSize = 8;
        camera.viewport = c.viewport;
        for (const glm::vec3& p : points) {
            const glm::vec3 screen = camera.WorldToScreenPoint(p);
            ExpectNear(camera.ScreenToWorldPoint(screen), p);
        }
    }
}

TEST(Camera, ARayThroughAPixelPassesThroughWhatIsDrawnThere) {
    for (bool orthographic : {false, true}) {
        Scene scene;
        Camera& camera = TopDownCamera(scene);
        camera.orthographic = orthographic;
        const glm::vec3 p(2.5f, 0.0f, 3.0f);
        const glm::vec3 screen = camera.WorldToScreenPoint(p);
        // Only the pixel is passed on; the distance is dropped, so the ray has to find p without
        // it.
        const Ray ray = camera.ScreenPointToRay(glm::vec2(screen));
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane and reaches p at p's distance along it.
        EXPECT_NEAR(glm::dot(ray.origin - camera.transform().Position(), camera.transform().Forward()), camera.nearClipPlane, 1e-3f);
        // The direction has length 1, so this dot product is the distance along the ray to the
        // point nearest p. That point equals p only if the ray really passes through it.
        const float t = glm::dot(p - ray.origin, ray.direction);
        ExpectNear(ray.GetPoint(t), p);
    }
}

TEST(Camera, AspectFollowsTheScreenAndADegenerateSizeIsHeldToOnePixel) {
    Scene scene;
    Camera& camera = TopDownCamera(scene);
    camera.SetScreenSize(1920, 1080);
    EXPECT_NEAR(camera.Aspect(), 1920.0f / 1080.0f, 1e-5f);
    // Both values are raised to 1, which keeps the height from being a zero or negative divisor
    // and makes the aspect 1.
    camera.SetScreenSize(0, -4);
    EXPECT_EQ(camera.ScreenSize(), glm::ivec2(1, 1));
    EXPECT_TRUE(std::isfinite(camera.WorldToScreenPoint(glm::vec3(1, 0, 1)).x));
}

TEST(Camera, MainIsTheEnabledTaggedCameraElseTheFirstEnabledOne) {
    Scene scene;
    EXPECT_EQ(Camera::Main(scene), nullptr);
    auto& first = scene.CreateGameObject("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(scene), &first);
    GameObject& taggedObject = scene.CreateGameObject("Main Camera");
    taggedObject.SetTag("MainCamera");
    auto& tagged = taggedObject.AddComponent<Camera>();
    // The tagged camera was created later than the other and still wins, so the tag counts before
    // the order of creation.
    EXPECT_EQ(Camera::Main(scene), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), &first);
    // Enabled again before its object is deactivated, so that the next check tests the inactive
    // object alone.
    tagged.SetEnabled(true);
    taggedObject.SetActive(false);
    EXPECT_EQ(Camera::Main(scene), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), nullptr);
}
