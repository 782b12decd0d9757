/*
 * Renders small scenes into a hidden window, reads the frame back and compares pixels and draw
 * statistics with expected values. A test fills its own Scene, and the fixture's Frame draws it,
 * lets the Draw2D hook paint on top and returns the bitmap. Tests find the pixel to look at by
 * projecting a world point through the scene's camera, so camera size and frame size have to
 * agree. Window and renderer are static and shared by the tests of a suite, while tests that need
 * other renderer options build a further renderer on a window.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/Window.h"

using namespace Engine;

namespace {

// A hidden window and its renderer, made once for this program's tests.
class RendererTest : public ::testing::Test {
protected:
    // GoogleTest runs this once per suite: for RendererTest and again for Renderer2DTest, which
    // inherits it and refills the same static members. A failure is just recorded here and
    // reported by SetUp.
    static void SetUpTestSuite() {
        WindowOptions options;
        options.hidden = true;
        options.width = 400;
        options.height = 600;
        std::string error;
        s_Window = Window::Create(options, &error);
        // Skipped when there is no window, so the error text still holds the reason the window
        // could not be made.
        if (s_Window) s_Renderer = Renderer::Create(*s_Window, {}, &error);
        s_Error = error;
    }
    static void TearDownTestSuite() {
        // The renderer was created from the window, so it is released first, while the window
        // still exists.
        s_Renderer.reset();
        s_Window.reset();
    }
    // A fatal failure in SetUp keeps the test body from running, so R() does not dereference a
    // null renderer.
    void SetUp() override { ASSERT_TRUE(s_Renderer) << s_Error; }

    Renderer& R() { return *s_Renderer; }

    // The camera stands above and in front of the origin and looks at it, so it sees the top of a
    // shape there and the side turned to negative z. Tests keep the returned reference to project
    // world points to pixels.
    static Camera& AddCamera(Scene& scene) {
        GameObject& go = scene.CreateGameObject("Main Camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition({0, 20, -14});
        go.transform().LookAt(glm::vec3(0));
        auto& camera = go.AddComponent<Camera>();
        // Read back as bytes this is 51, 102, 153 (0.2 * 255 = 51 and so on), the background value
        // the tests look for.
        camera.backgroundColor = glm::vec4(0.2f, 0.4f, 0.6f, 1);
        // The mesh test projects its points before drawing its first frame, so the camera needs
        // its size here already.
        camera.SetScreenSize(400, 600);  // as the frames below
        return camera;
    }

    // One frame of 400 x 600 pixels, read back.
    Bitmap Frame(Scene* scene) {
        R().BeginFrame(400, 600);
        // With a null scene nothing but Draw2D paints, and the 2D test expects mid grey wherever
        // it did not draw.
        if (scene) R().DrawScene(*scene);
        Draw2D(R().Painter());
        R().EndFrame();
        Bitmap image;
        R().ReadPixels(image);
        return image;
    }
    // Hook called by Frame after the scene and before EndFrame. The base paints nothing, so
    // RendererTest frames show the scene alone.
    virtual void Draw2D(Painter2D&) {}

    // Takes a point measured from the bottom left, cuts it to a whole pixel and returns its colour
    // as bytes without alpha. The added 0.5 rounds: a channel that comes back as 76.9999 still
    // gives 77 after the cut to int.
    static glm::ivec3 Rgb(const Bitmap& image, glm::vec2 p) {
        const glm::vec4 c = image.PixelFromBottom(static_cast<int>(p.x), static_cast<int>(p.y)) * 255.0f + 0.5f;
        return glm::ivec3(c);
    }
    // Channels are compared one by one, so a failure shows which of them is off. With the default
    // tolerance an expected 51 accepts 49 to 53.
    static void ExpectColor(const Bitmap& image, glm::vec2 p, glm::ivec3 expected, int tolerance = 2) {
        const glm::ivec3 got = Rgb(image, p);
        EXPECT_LE(glm::abs(got - expected).x, tolerance) << "at " << p.x << "," << p.y << ": " << got.x << " " << got.y << " " << got.z;
        EXPECT_LE(glm::abs(got - expected).y, tolerance) << "at " << p.x << "," << p.y << ": " << got.x << " " << got.y << " " << got.z;
        EXPECT_LE(glm::abs(got - expected).z, tolerance) << "at " << p.x << "," << p.y << ": " << got.x << " " << got.y << " " << got.z;
    }

    static std::unique_ptr<Window> s_Window;
    static std::unique_ptr<Renderer> s_Renderer;
    static std::string s_Error;
};

std::unique_ptr<Window> RendererTest::s_Window;
std::unique_ptr<Renderer> RendererTest::s_Renderer;
std::string RendererTest::s_Error;

}  // namespace

namespace {

// A synthetic picture: a dark field with a bright stair-stepped wedge (a hard diagonal edge, as a
// rasteriser leaves it) and a flat grey block that has no edge inside it.
Bitmap StairImage(int size) {
    Bitmap image;
    image.width = image.height = size;
    // Filling with 255 sets alpha once; the loop below then writes just red, green and blue.
    image.rgba.assign(static_cast<std::size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            // With size 64, row 0 turns bright at x = 17 (34 > 32), row 1 also at 17 (34 > 33) and
            // row 2 at 18 (36 > 34), so the edge steps one pixel right every two rows.
            const std::uint8_t v = (x * 2 > y + size / 2) ? 230 : 30;  // edge: x = (y + size / 2) / 2
            p[0] = p[1] = p[2] = v;
        }
    }
    return image;
}

// Distance in pixels along the row from the edge drawn by StairImage, rounded down: for size 64, y
// = 0 and x = 20 it is |40 - 32| / 2 = 4. Keep the formula in step with the condition there.
int EdgeDistance(int x, int y, int size) { return std::abs(x * 2 - (y + size / 2)) / 2; }

}  // namespace

TEST_F(RendererTest, TheCameraBackgroundShowsWhereNothingIsAndUnlitShapesKeepTheirExactColour) {
    Scene scene;
    Camera& camera = AddCamera(scene);
    auto& box = scene.CreateGameObject("Box").AddComponent<ShapeRenderer>();
    box.size = glm::vec3(4);
    box.color = glm::vec4(0.8f, 0.3f, 0.1f, 1);
    box.unlit = true;
    const Bitmap image = Frame(&scene);
    ASSERT_EQ(image.width, 400);
    ExpectColor(image, {5, 5}, {51, 102, 153});
    // The box is 4 high and centred on the origin, so its top lies at y = 2.
    const glm::vec3 centre = camera.WorldToScreenPoint(glm::vec3(0, 2, 0));  // the box's top face
    // 0.8, 0.3 and 0.1 times 255 are 204, 76.5 and 25.5; the tolerance covers either way of
    // rounding the halves. The scene has no light, so the colour has to come through unshaded.
    ExpectColor(image, glm::vec2(centre), {204, 77, 26});
}

TEST_F(RendererTest, LitFacesTurnedFromTheSunAreDarkerThanFacesTowardsIt) {
    Scene scene;
    Camera& camera = AddCamera(scene);
    // Points almost straight down, so the ball's top faces the light while its sides lie nearly
    // along it.
    scene.CreateGameObject("Sun").AddComponent<Light>().transform().SetForward({0, -1, 0.01f});
    auto& ball = scene.CreateGameObject("Ball").AddComponent<ShapeRenderer>();
    ball.shape = ShapeType::Sphere;
    ball.size = glm::vec3(6);
    ball.color = glm::vec4(0.9f, 0.9f, 0.9f, 1);
    const Bitmap image = Frame(&scene);
    const glm::ivec3 top = Rgb(image, glm::vec2(camera.WorldToScreenPoint(glm::vec3(0, 3, 0))));
    // This point is on the sphere of radius 3, as the root of 0.3² + 2.98² is about 3, on the side
    // turned to the camera. Its normal is almost level, so little sunlight reaches it.
    const glm::ivec3 side = Rgb(image, glm::vec2(camera.WorldToScreenPoint(glm::vec3(0, 0.3f, -2.98f))));
    EXPECT_GT(top.x, side.x + 20);
}

TEST_F(RendererTest, TwoThousandShapesCostAHandfulOfDrawCalls) {
    Scene scene;
    AddCamera(scene);
    scene.CreateGameObject("Sun").AddComponent<Light>().transform().SetForward({0.4f, -1, 0.5f});
    const ShapeType kinds[] = {ShapeType::RoundedBox, ShapeType::Capsule, ShapeType::Sphere, ShapeType::Cylinder};
    for (int i = 0; i < 2000; ++i) {
        GameObject& go = scene.CreateGameObject("Shape");
        // Fifty columns by forty rows, 0.4 apart: shape 0 sits at (-10, -8) and shape 1999 at
        // (9.6, 7.6). At size 0.3 neighbours do not touch.
        go.transform().SetPosition({static_cast<float>(i % 50) * 0.4f - 10, 0, static_cast<float>(i / 50) * 0.4f - 8});
        auto& s = go.AddComponent<ShapeRenderer>();
        s.shape = kinds[i % 4];
        s.size = glm::vec3(0.3f);
    }
    Frame(&scene);
    const RenderStats& stats = R().Stats();
    // A shape counts either as drawn or as culled, so the two must add up to the number created.
    // The next check demands over a thousand drawn, so the low draw-call count cannot come from
    // culling nearly everything.
    EXPECT_EQ(stats.instances + stats.culled, 2000);
    EXPECT_GT(stats.instances, 1000);
    // The four kinds alternate from shape to shape, so this limit holds only if shapes of a kind
    // are gathered into shared calls instead of being drawn in creation order.
    EXPECT_LE(stats.drawCalls, 10);
    EXPECT_GE(stats.shadowDrawCalls, 1);
}

TEST_F(RendererTest, AMeshIsUploadedAgainWhenItChanges) {
    Scene scene;
    Camera& camera = AddCamera(scene);
    // The test keeps its own handle to the mesh it gives the filter, so the later edits reach the
    // object being drawn.
    auto mesh = std::make_shared<Mesh>(MeshFactory::Plane(2, 2));
    GameObject& go = scene.CreateGameObject("Mesh");
    go.AddComponent<MeshFilter>().mesh = mesh;
    auto& renderer = go.AddComponent<MeshRenderer>();
    renderer.GetMaterial().SetColor(glm::vec4(0, 1, 0, 1));
    renderer.GetMaterial().SetFloat("_Emission", 1);
    // The plane covers x from -1 to 1, so the first point lies on it and the second, at x = 5,
    // beside it. After the move it covers 4 to 6 and the two points swap roles.
    const glm::vec2 here(camera.WorldToScreenPoint(glm::vec3(0)));
    const glm::vec2 there(camera.WorldToScreenPoint(glm::vec3(5, 0, 0)));
    Bitmap image = Frame(&scene);
    ExpectColor(image, here, {0, 255, 0});
    ExpectColor(image, there, {51, 102, 153});
    std::vector<glm::vec3> moved = mesh->Vertices();
    for (glm::vec3& v : moved) v.x += 5;
    // These are copies, as auto drops the reference, so they stay intact while the mesh is
    // rewritten below.
    auto normals = mesh->Normals();
    auto triangles = mesh->Triangles();
    mesh->SetVertices(moved);
    mesh->SetNormals(normals);
    mesh->SetTriangles(triangles);
    image = Frame(&scene);
    ExpectColor(image, there, {0, 255, 0});
    // Background at the old place proves that the former vertices are gone and not drawn along
    // with the new ones.
    ExpectColor(image, here, {51, 102, 153});
}

// Paints one sample per 2D feature, each in its own part of the frame, so a single frame serves
// all the pixel checks. Moving a shape here means moving the matching probe in the test.
class Renderer2DTest : public RendererTest {
protected:
    void Draw2D(Painter2D& p) override {
        p.DrawRect(ScreenRect{20, 20, 100, 60}, glm::vec4(1, 0, 0, 1), 10);
        RadialFill half;
        // The checks probe 40 pixels right and left of the centre, well inside the radius of 80,
        // to see which half was filled.
        half.amount = 0.5f;
        half.origin = FillOrigin::Top;
        p.DrawCircle({250, 400}, 80, glm::vec4(0, 0, 1, 1), half);
        TextStyle style;
        style.size = 48;
        style.weight = FontWeight::Bold;
        style.color = glm::vec4(1);
        p.DrawText("MMM", ScreenRect{20, 200, 300, 60}, style);
        // The clip spans 300 to 340 across and 20 to 60 up, and the rectangle is larger on all
        // sides. The probe at (320, 40) is in both, while (290, 40) and (320, 70) are in the
        // rectangle but outside the clip.
        p.PushClip(ScreenRect{300, 20, 40, 40});
        p.DrawRect(ScreenRect{280, 0, 100, 100}, glm::vec4(1, 1, 0, 1));
        p.PopClip();
    }
};

TEST_F(Renderer2DTest, RectsFillsTextAndClipsLandOnTheirPixels) {
    const Bitmap image = Frame(nullptr);
    const glm::ivec3 grey(128, 128, 128);
    ExpectColor(image, {70, 50}, {255, 0, 0});
    // The corner's arc is centred at (30, 30) with radius 10, and (21, 21) is about 12.7 away. The
    // wide tolerance allows a soft rim, yet solid red would miss grey by 127.
    ExpectColor(image, {21, 21}, grey, 40);  // the rounded corner is cut off
    // Half a circle clockwise from the top: the right half.
    ExpectColor(image, {290, 400}, {0, 0, 255});
    ExpectColor(image, {210, 400}, grey);
    // Bold capitals: much of their box is white.
    int white = 0;
    // Samples every second pixel, 25 rows by 60 columns, so 200 of 1500 must be nearly white. The
    // grey background at 128 stays far below the limit of 240.
    for (int y = 205; y < 255; y += 2) {
        for (int x = 20; x < 140; x += 2) white += Rgb(image, {x, y}).x > 240 ? 1 : 0;
    }
    EXPECT_GT(white, 200);
    // The yellow square shows only inside its clip.
    ExpectColor(image, {320, 40}, {255, 255, 0});
    ExpectColor(image, {290, 40}, grey);
    ExpectColor(image, {320, 70}, grey);
    EXPECT_GE(R().Stats().drawCalls, 3);
}

TEST_F(RendererTest, AScreenshotThatCannotBeWrittenSaysWhy) {
    // Has to exist before the Screenshot call so that the message is captured.
    LogCapture log;
    Frame(nullptr);
    EXPECT_FALSE(R().Screenshot("/nonexistent/folder/shot.png"));
    EXPECT_TRUE(log.Contains("/nonexistent/folder/shot.png"));
}

// The renderer keeps to what OpenGL ES 3.0 has: the same frame in an ES context gives the same pixels.
TEST(RendererGles, DrawsTheSameInAnOpenGlEsContext) {
    // A plain test without the fixture, because the kind of context is chosen when the window is
    // created and the shared window does not ask for ES.
    WindowOptions options;
    options.hidden = true;
    options.width = 200;
    options.height = 300;
    options.preferGles = true;
    std::string error;
    auto window = Window::Create(options, &error);
    ASSERT_TRUE(window) << error;
    // The ES wish may not be met, so a window with another context skips the test instead of
    // failing it.
    if (!window->IsGles()) GTEST_SKIP() << "this driver has no OpenGL ES context";
    auto renderer = Renderer::Create(*window, {}, &error);
    ASSERT_TRUE(renderer) << error;
    {
        // Opened after the renderer was made, so the error count below covers building, drawing
        // and reading this scene.
        LogCapture log;
        Scene scene;
        GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.transform().SetPosition({0, 20, -14});
        cam.transform().LookAt(glm::vec3(0));
        auto& camera = cam.AddComponent<Camera>();
        camera.backgroundColor = glm::vec4(0.2f, 0.4f, 0.6f, 1);
        scene.CreateGameObject("Sun").AddComponent<Light>().transform().SetForward({0.3f, -1, 0.4f});
        auto& box = scene.CreateGameObject("Box").AddComponent<ShapeRenderer>();
        box.shape = ShapeType::RoundedBox;
        box.size = glm::vec3(4);
        box.color = glm::vec4(0.8f, 0.3f, 0.1f, 1);
        box.unlit = true;
        auto& lit = scene.CreateGameObject("Lit").AddComponent<ShapeRenderer>();
        // No pixel of this lit capsule is checked; it is there so that the lit path runs and its
        // errors would show in the log.
        lit.shape = ShapeType::Capsule;
        lit.transform().SetPosition({4, 0, 0});
        renderer->BeginFrame(200, 300);
        renderer->DrawScene(scene);
        renderer->Painter().DrawRect(ScreenRect{10, 10, 40, 20}, glm::vec4(1, 0, 0, 1), 4);
        renderer->Painter().DrawText("ok", glm::vec2(100, 280), TextStyle{});
        renderer->EndFrame();
        Bitmap image;
        renderer->ReadPixels(image);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].message);
        // Stands in for the fixture's ExpectColor, which a plain TEST cannot reach, and judges the
        // channel that is furthest off.
        auto near = [&](glm::vec2 p, glm::ivec3 expected) {
            const glm::ivec3 got(glm::vec3(image.PixelFromBottom(static_cast<int>(p.x), static_cast<int>(p.y))) * 255.0f + 0.5f);
            const glm::ivec3 d = glm::abs(got - expected);
            EXPECT_LE(std::max({d.x, d.y, d.z}), 2) << got.x << " " << got.y << " " << got.z;
        };
        near(glm::vec2(camera.WorldToScreenPoint(glm::vec3(0, 2, 0))), {204, 77, 26});
        near({30, 20}, {255, 0, 0});
        near({2, 150}, {51, 102, 153});
    }
    // Released before the next renderer is created on the same window.
    renderer.reset();
    // The edge-smoothing pass compiles and runs as GLSL ES too (the browser build's shading language).
    auto smoothing = Renderer::Create(*window, RendererOptions{0, true, true}, &error);
    ASSERT_TRUE(smoothing) << error;
    EXPECT_TRUE(smoothing->SmoothsEdges());
    Bitmap out;
    EXPECT_TRUE(smoothing->SmoothEdges(StairImage(32), out));
    // The input has a hard edge, so an output equal to it would mean the pass ran without effect.
    EXPECT_NE(out.rgba, StairImage(32).rgba);
}

TEST_F(RendererTest, EdgeSmoothingChangesOnlyPixelsAtEdgesAndBlendsThemBetweenTheTwoSides) {
    const int size = 64;
    const Bitmap in = StairImage(size);
    Bitmap out;
    ASSERT_TRUE(R().SmoothEdges(in, out));
    ASSERT_EQ(out.width, size);
    ASSERT_EQ(out.height, size);
    int changedAtEdge = 0;
    // The outermost ring of pixels is left out, since part of its neighbourhood lies outside the
    // picture.
    for (int y = 1; y < size - 1; ++y) {
        for (int x = 1; x < size - 1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
            const int before = in.rgba[i], after = out.rgba[i];
            // More than three pixels from the edge the value must be untouched. Nearer it may
            // change, but then has to land strictly between the two sides, 30 and 230. Reading red
            // is enough, as the input has equal channels.
            if (EdgeDistance(x, y, size) > 3) {
                EXPECT_EQ(after, before) << "away from the edge at " << x << "," << y;
            } else if (after != before) {
                ++changedAtEdge;
                EXPECT_GT(after, 30) << x << "," << y;
                EXPECT_LT(after, 230) << x << "," << y;
            }
        }
    }
    // Both sides of the edge on every row are softened.
    EXPECT_GE(changedAtEdge, size);
}

TEST_F(RendererTest, EdgeSmoothingLeavesAFlatOrSmoothPictureAsItIs) {
    Bitmap in;
    in.width = 32;
    in.height = 16;
    // Width and height differ, so swapping them somewhere in the pass would show up in the byte
    // comparison.
    in.rgba.resize(static_cast<std::size_t>(in.width) * in.height * 4);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            std::uint8_t* p = &in.rgba[(static_cast<std::size_t>(y) * in.width + x) * 4];
            p[0] = static_cast<std::uint8_t>(100 + x);  // a gentle gradient is no edge
            p[1] = 120;
            p[2] = 140;
            p[3] = 255;
        }
    }
    Bitmap out;
    ASSERT_TRUE(R().SmoothEdges(in, out));
    EXPECT_EQ(out.rgba, in.rgba);
    // An empty picture has nothing to smooth and is answered with false.
    EXPECT_FALSE(R().SmoothEdges(Bitmap{}, out));
}

// The switch: with smoothing off a hard-edged unlit box against the background has only its two
// colours; with it on, pixels between them appear along its outline, and the inside stays exact.
TEST_F(RendererTest, TheEdgeSmoothingSwitchDecidesWhetherOutlinesGetInBetweenColours) {
    Scene scene;
    Camera& camera = AddCamera(scene);
    auto& box = scene.CreateGameObject("Box").AddComponent<ShapeRenderer>();
    box.size = glm::vec3(6, 1, 6);
    // Turned by 20 degrees so that the outline runs at a slant across the pixel grid and has steps
    // to smooth.
    box.transform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)));
    box.color = glm::vec4(1, 1, 1, 1);
    box.unlit = true;
    // Draws the scene with a renderer of its own and counts the pixels that are neither background
    // nor white. Without a renderer it returns -1, which fails both checks at the end.
    auto inBetween = [&](bool smoothing) {
        std::string error;
        auto renderer = Renderer::Create(*s_Window, RendererOptions{0, false, smoothing}, &error);
        EXPECT_TRUE(renderer) << error;
        if (!renderer) return -1;
        EXPECT_EQ(renderer->SmoothsEdges(), smoothing);
        renderer->BeginFrame(400, 600);
        renderer->DrawScene(scene);
        renderer->EndFrame();
        Bitmap image;
        renderer->ReadPixels(image);
        // The box is 1 high, so the middle of its top is at y = 0.5, far from the outline, and
        // must stay pure white even with smoothing on.
        const glm::ivec3 centre = Rgb(image, glm::vec2(camera.WorldToScreenPoint(glm::vec3(0, 0.5f, 0))));
        EXPECT_EQ(centre, glm::ivec3(255)) << "the inside of the box";
        int count = 0;
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            const int r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2];
            // Background may be off by one per channel through rounding, whereas white has to
            // match exactly; whatever is left counts as in between.
            const bool background = std::abs(r - 51) <= 1 && std::abs(g - 102) <= 1 && std::abs(b - 153) <= 1;
            const bool white = r == 255 && g == 255 && b == 255;
            if (!background && !white) ++count;
        }
        return count;
    };
    EXPECT_EQ(inBetween(false), 0);
    EXPECT_GT(inBetween(true), 100);
}

// Handing the scene to the rasteriser in pieces (as on a software GL) changes nothing in the
// picture: shadows, depth order and blending come out the same as from one piece per pass.
TEST_F(RendererTest, ASceneHandedOverInPiecesLooksTheSameAsInOne) {
    Scene scene;
    AddCamera(scene);
    scene.CreateGameObject("Sun").AddComponent<Light>().transform().SetForward({0.4f, -1, 0.5f});
    auto& floor = scene.CreateGameObject("Floor").AddComponent<ShapeRenderer>();
    floor.size = glm::vec3(30, 0.2f, 30);
    // Puts the top of the 0.2 thick floor at y = 0, beneath the shapes, where their shadows can
    // fall.
    floor.transform().SetPosition({0, -0.1f, 0});
    const ShapeType kinds[] = {ShapeType::RoundedBox, ShapeType::Capsule, ShapeType::Sphere, ShapeType::Cylinder};
    for (int i = 0; i < 300; ++i) {
        GameObject& go = scene.CreateGameObject("Shape");
        go.transform().SetPosition({static_cast<float>(i % 20) * 0.9f - 9, 0.4f, static_cast<float>(i / 20) * 0.9f - 7});
        auto& s = go.AddComponent<ShapeRenderer>();
        s.shape = kinds[i % 4];
        s.size = glm::vec3(0.7f, 0.8f + 0.1f * static_cast<float>(i % 5), 0.7f);
        // Every ninth shape is half transparent, 34 of the 300, so the comparison covers blending,
        // where the drawing order shows in the result.
        s.color = glm::vec4(0.2f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.9f - 0.1f * static_cast<float>(i % 6), i % 9 == 0 ? 0.5f : 1.0f);
    }
    // Differs between calls just in chunkTriangles. It returns an empty bitmap when no renderer
    // can be made.
    auto draw = [&](int chunkTriangles) {
        RendererOptions options;
        options.msaaSamples = 0;
        options.chunkTriangles = chunkTriangles;
        std::string error;
        auto renderer = Renderer::Create(*s_Window, options, &error);
        EXPECT_TRUE(renderer) << error;
        Bitmap image;
        if (!renderer) return image;
        renderer->BeginFrame(400, 600);
        renderer->DrawScene(scene);
        renderer->EndFrame();
        renderer->ReadPixels(image);
        return image;
    };
    // 0 stands for undivided passes; 1 is the smallest positive limit and so asks for the finest
    // split.
    const Bitmap whole = draw(0);
    const Bitmap pieces = draw(1);
    ASSERT_EQ(whole.rgba.size(), pieces.rgba.size());
    // Two failed draws would give two empty bitmaps of equal size, which the size check alone
    // would let through.
    ASSERT_FALSE(whole.rgba.empty());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.rgba.size(); ++i) differing += whole.rgba[i] != pieces.rgba[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

// Shapes cut to a fill amount go through the lit shader's second build (the plain one has no
// cut): half a disc stays, the other half shows the background, and a whole disc beside it is
// drawn whole in the same frame.
TEST_F(RendererTest, AShapeCutToAFillAmountShowsOnlyThatShareBesideAWholeOne) {
    Scene scene;
    Camera& camera = AddCamera(scene);
    // Discs 5 wide centred at x = -3 and 3 cover -5.5 to -0.5 and 0.5 to 5.5, so they do not
    // overlap.
    auto disc = [&](float x, float fill) -> ShapeRenderer& {
        auto& d = scene.CreateGameObject("Disc").AddComponent<ShapeRenderer>();
        d.shape = ShapeType::Disc;
        d.size = glm::vec3(5, 0, 5);
        d.color = glm::vec4(1, 1, 1, 1);
        d.unlit = true;
        d.fillAmount = fill;
        d.transform().SetPosition({x, 0, 0});
        return d;
    };
    disc(-3, 0.5f);
    disc(3, 1);
    const Bitmap image = Frame(&scene);
    auto at = [&](float x, float z) { return Rgb(image, glm::vec2(camera.WorldToScreenPoint(glm::vec3(x, 0, z)))); };
    const glm::ivec3 white(255), background(51, 102, 153);
    // The cut disc: one side of its centre line kept, the other gone.
    const glm::ivec3 right = at(-3 + 1.2f, 0), left = at(-3 - 1.2f, 0);
    // Either half may be the kept one, but exactly one of the two probes has to be white. They lie
    // 1.2 from the centre, inside the radius of 2.5.
    EXPECT_TRUE((right == white && left == background) || (right == background && left == white))
        << right.x << " " << right.y << " " << right.z << " / " << left.x << " " << left.y << " " << left.z;
    // The same two offsets on the whole disc must both be white, so the cut did not carry over to
    // its neighbour.
    EXPECT_EQ(at(3 + 1.2f, 0), white);
    EXPECT_EQ(at(3 - 1.2f, 0), white);
}
