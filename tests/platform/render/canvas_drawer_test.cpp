/*
 * Draws small UI scenes into a Painter2D and checks the vertices that come out for position, size,
 * colour, order and count. A test sets up canvases and elements through the fixture, calls
 * Drawn::Draw, then reads the shapes back with ShapeQuads or walks the vertices itself when
 * letters matter. Expected numbers follow from the canvas scale factor, a parent's scale or the
 * camera's projection. Tests that draw more than once change the scene or the camera argument in
 * between and reuse the same painter.
 */
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/render/CanvasDrawer.h"
#include "platform/render/Painter2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/ui/CanvasFixture.h"

using namespace Engine;
using LcTest::CanvasFixture;

namespace {

// Quads of shapes (not text) in drawing order, as centre, half size and colour.
struct Quad {
    glm::vec2 centre;
    glm::vec4 shape;
    glm::vec4 fill;
    glm::vec4 color;
};

// Reads four vertices per quad. Corners 0 and 2 are opposite, so their mean is the centre even
// when the quad is turned. Mode 2 marks letters, which are left out so that indexes into the
// result count shapes alone.
std::vector<Quad> ShapeQuads(const Painter2D& p) {
    std::vector<Quad> out;
    const auto& v = p.Vertices();
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
        if (v[i].mode == 2) continue;
        out.push_back(Quad{(v[i].position + v[i + 2].position) * 0.5f, v[i].shape, v[i].fill, v[i].color});
    }
    return out;
}

struct Drawn {
    Painter2D painter;
    CanvasDrawer drawer;
    // Begin comes first because it drops the quads of the previous draw: the world canvas test
    // draws a visible panel and then expects a count of 0 from the same painter.
    void Draw(const Scene& scene, const Camera* camera = nullptr) {
        painter.Begin(1280, 720);
        drawer.Draw(scene, painter, camera);
    }
};

}  // namespace

TEST(CanvasDrawer, ASceneWithoutCanvasesPaintsNothing) {
    CanvasFixture f;
    Drawn d;
    d.Draw(f.scene);
    EXPECT_EQ(d.painter.QuadCount(), 0);
}

TEST(CanvasDrawer, ImagesLandOnTheirRectanglesTimesTheScaleFactor) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    hud.SetConstantScaleFactor(2);
    // The position is the rectangle's lower left corner in canvas units. Its centre is (100 + 200
    // / 2, 50 + 80 / 2) = (200, 90), which the factor 2 takes to (400, 180) in pixels. The half
    // size (100, 40) becomes (200, 80) the same way.
    Image& image = f.MakeImage("panel", hud, {100, 50}, {200, 80});
    image.SetColor({0, 1, 0, 1});
    Drawn d;
    d.Draw(f.scene);
    const auto quads = ShapeQuads(d.painter);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].centre.x, 400);
    EXPECT_FLOAT_EQ(quads[0].centre.y, 180);
    EXPECT_FLOAT_EQ(quads[0].shape.x, 200);
    EXPECT_FLOAT_EQ(quads[0].shape.y, 80);
    EXPECT_EQ(quads[0].color, glm::vec4(0, 1, 0, 1));
}

TEST(CanvasDrawer, DrawsCanvasesBySortingOrderAndElementsParentsFirstInSiblingOrder) {
    CanvasFixture f;
    // The canvas with the higher order is made first, so drawing in creation order would put red
    // first and fail. Expected is blue parent, green child, yellow sibling, then red from the
    // canvas of order 5.
    Canvas& top = f.MakeCanvas("top", 5);
    Canvas& bottom = f.MakeCanvas("bottom", 0);
    f.MakeImage("onTop", top, {0, 0}, {10, 10}).SetColor({1, 0, 0, 1});
    Image& parent = f.MakeImage("parent", bottom, {0, 0}, {50, 50});
    parent.SetColor({0, 0, 1, 1});
    f.MakeImage("child", parent, {0, 0}, {10, 10}).SetColor({0, 1, 0, 1});
    f.MakeImage("sibling", bottom, {0, 0}, {10, 10}).SetColor({1, 1, 0, 1});
    Drawn d;
    d.Draw(f.scene);
    const auto quads = ShapeQuads(d.painter);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(quads[1].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(quads[2].color, glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(quads[3].color, glm::vec4(1, 0, 0, 1));
}

TEST(CanvasDrawer, HiddenElementsAreSkippedAndGroupsFadeWhatIsBelowThem) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    Image& off = f.MakeImage("off", hud, {0, 0}, {10, 10});
    // Active itself, but hidden through its inactive parent.
    f.MakeImage("belowOff", off, {0, 0}, {10, 10});
    off.gameObject().SetActive(false);
    f.MakeImage("disabled", hud, {0, 0}, {10, 10}).SetEnabled(false);
    // Enabled and active, yet an alpha of 0 leaves no quad.
    f.MakeImage("clear", hud, {0, 0}, {10, 10}).SetColor({1, 1, 1, 0});
    auto& group = f.MakeRect("group", hud, {0, 0}, {100, 100}).gameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0.5f);
    // The one image that survives: its own alpha of 1 times the group's 0.5 gives the 0.5 checked
    // below.
    f.MakeImage("faded", group, {0, 0}, {10, 10});
    Canvas& gone = f.MakeCanvas("gone");
    f.MakeImage("inGone", gone, {0, 0}, {10, 10});
    gone.SetEnabled(false);
    Drawn d;
    d.Draw(f.scene);
    const auto quads = ShapeQuads(d.painter);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);
}

TEST(CanvasDrawer, SpritesPickTheShapeAndFilledImagesTheirRadialFill) {
    // Made before the drawing so that the warnings raised by it are counted.
    LogCapture log;
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    hud.SetConstantScaleFactor(2);
    f.MakeImage("round", hud, {0, 0}, {100, 40}).SetSprite("rounded:10");
    f.MakeImage("dot", hud, {0, 0}, {40, 40}).SetSprite("circle");
    Image& progress = f.MakeImage("progress", hud, {0, 0}, {40, 40});
    progress.SetSprite("ring:4");
    progress.SetType(ImageType::Filled);
    progress.SetFillOrigin(ImageFillOrigin::Top);
    progress.SetFillAmount(0.3f);
    f.MakeImage("coin", hud, {0, 0}, {40, 40}).SetSprite("coin");
    f.MakeImage("odd", hud, {0, 0}, {40, 40}).SetSprite("sparkle-7");
    // The same unknown name a second time: both images are still drawn as one quad, but the
    // warning is given once per name, not per image.
    f.MakeImage("odd again", hud, {0, 0}, {40, 40}).SetSprite("sparkle-7");
    Drawn d;
    d.Draw(f.scene);
    const auto quads = ShapeQuads(d.painter);
    // One quad each for round, dot, progress and the two odd ones makes 5, and the coin's 3 make
    // 8. Creation order puts round at 0, dot at 1 and progress at 2.
    ASSERT_EQ(quads.size(), 8u);  // the coin takes three
    EXPECT_FLOAT_EQ(quads[0].shape.z, 20);  // 10 canvas units at 2 pixels each
    EXPECT_FLOAT_EQ(quads[1].fill.w, 1);    // an ellipse
    EXPECT_FLOAT_EQ(quads[2].shape.w, 8);   // the ring's width
    EXPECT_FLOAT_EQ(quads[2].fill.x, 0.3f);
    // The fill's start angle: a quarter turn from the x axis points to the top.
    EXPECT_FLOAT_EQ(quads[2].fill.y, glm::half_pi<float>());
    EXPECT_FLOAT_EQ(quads[2].fill.z, -1);   // clockwise
    EXPECT_FLOAT_EQ(quads[1].fill.x, 1);    // a simple image is whole
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("sparkle-7"));
}

TEST(CanvasDrawer, TextIsLaidOutInItsRectangleAtTheScaledSize) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    hud.SetConstantScaleFactor(2);
    auto& text = f.MakeRect("label", hud, {100, 100}, {200, 50}).gameObject().AddComponent<Text>();
    text.SetText("1,250");
    text.SetFontSize(20);
    text.SetAlignment(TextAnchor::MiddleCenter);
    Drawn d;
    d.Draw(f.scene);
    ASSERT_GT(d.painter.QuadCount(), 4);
    // The bounds start inside out so that the first vertex replaces both. The scene holds nothing
    // but the label, so no filter on the mode is needed.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const Vertex2D& v : d.painter.Vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Centred in the rectangle (200..600 x 200..300 on screen), at 40 pixels.
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 400, 4);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 250, 8);
    TextStyle style;
    style.size = 40;
    // Letter quads are wider than the measured text by the padding baked around the glyphs, once
    // on the left and once on the right, brought from the bake size to 40 pixels.
    EXPECT_NEAR(hi.x - lo.x, d.painter.MeasureText("1,250", style).x + 2 * Font::kPadding * 40 / Font::kBakeSize, 6);
}

// A text under a scaled parent (a window fitted to the screen by its scale) is painted at the
// scaled size, as its rectangle is: it was painted at full size, out of its box. Scaled to nothing
// (a window popping in), it paints no letters.
TEST(CanvasDrawer, TextUnderAScaledParentIsPaintedAtTheScaledSize) {
    struct Case {
        float scale;
        float expectedWidth;  // of the letters, relative to the unscaled ones
    };
    float unscaled = 0;
    // Scale 1 has to stay first: it stores the width that the later cases are compared with. A
    // fresh fixture per case keeps the scales from adding up.
    for (const Case c : {Case{1, 1}, Case{0.5f, 0.5f}, Case{1.5f, 1.5f}, Case{0, 0}}) {
        CanvasFixture f;
        Canvas& hud = f.MakeCanvas("hud");
        hud.SetConstantScaleFactor(2);
        RectTransform& window = f.MakeRect("window", hud, {100, 100}, {400, 200});
        window.transform().SetLocalScale({c.scale, c.scale, 1});
        auto& text = f.MakeRect("label", window, {0, 0}, {400, 100}).gameObject().AddComponent<Text>();
        text.SetText("CLEANING");
        text.SetFontSize(40);
        Drawn d;
        d.Draw(f.scene);
        glm::vec2 lo(1e9f), hi(-1e9f);
        int letters = 0;
        for (const Vertex2D& v : d.painter.Vertices()) {
            if (v.mode != 2) continue;
            // Counts vertices, four to a letter quad; the checks ask just whether there are none.
            ++letters;
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // With no letters the bounds still hold their starting values, so the width must not be
        // looked at.
        if (c.scale == 0) {
            EXPECT_EQ(letters, 0);
            continue;
        }
        ASSERT_GT(letters, 0) << c.scale;
        if (c.scale == 1) unscaled = hi.x - lo.x;
        // A window at 0.5 must halve the width and one at 1.5 must add half to it, within 5
        // percent of the unscaled width.
        EXPECT_NEAR(hi.x - lo.x, c.expectedWidth * unscaled, 0.05f * unscaled) << c.scale;
    }
}

TEST(CanvasDrawer, WorldCanvasesAreProjectedThroughTheCameraAndSkippedBehindIt) {
    CanvasFixture f;
    GameObject& camObject = f.scene.CreateGameObject("Main Camera");
    camObject.transform().SetPosition({0, 0, -10});
    auto& camera = camObject.AddComponent<Camera>();
    // The same size as Draw gives the painter, so that WorldToScreenPoint and the painted vertices
    // share one pixel space.
    camera.SetScreenSize(1280, 720);
    Canvas& panel = f.MakeCanvas("panel");
    panel.SetRenderMode(CanvasRenderMode::WorldSpace);
    auto& rootRect = *panel.GetComponent<RectTransform>();
    rootRect.SetSizeDelta({100, 100});
    panel.transform().SetLocalScale(glm::vec3(0.02f));  // 2 x 2 world units
    // Placed on the canvas object itself, so it fills the root rectangle: 100 units x 0.02 = 2
    // world units.
    Image& image = panel.gameObject().AddComponent<Image>();
    image.SetSprite("circle");
    Drawn d;
    // A world canvas cannot be placed without a camera, so a null one leaves it unpainted instead
    // of failing.
    d.Draw(f.scene, nullptr);
    EXPECT_EQ(d.painter.QuadCount(), 0);
    d.Draw(f.scene, &camera);
    auto quads = ShapeQuads(d.painter);
    ASSERT_EQ(quads.size(), 1u);
    const glm::vec3 centre = camera.WorldToScreenPoint(glm::vec3(0));
    const glm::vec3 edge = camera.WorldToScreenPoint(glm::vec3(1, 0, 0));
    EXPECT_NEAR(quads[0].centre.x, centre.x, 0.5f);
    EXPECT_NEAR(quads[0].centre.y, centre.y, 0.5f);
    // The panel reaches 1 world unit from its centre, so the projected point (1, 0, 0) marks its
    // right edge and the difference in x is the half width in pixels.
    EXPECT_NEAR(quads[0].shape.x, edge.x - centre.x, 0.5f);
    // Turned about the view axis, the drawn rectangle turns with it.
    panel.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
    d.Draw(f.scene, &camera);
    const Vertex2D& v = d.painter.Vertices()[0];
    const Vertex2D& w = d.painter.Vertices()[1];
    // Vertices 0 and 1 span the edge along the rectangle's own x axis, so its slope on screen is
    // the panel's angle.
    EXPECT_NEAR(glm::degrees(std::atan2(w.position.y - v.position.y, w.position.x - v.position.x)), 30.0f, 0.5f);
    // Behind the camera: nothing.
    panel.transform().SetPosition({0, 0, -20});
    // The camera stands at z = -10 and sees the origin, so it looks towards positive z and z = -20
    // is at its back.
    d.Draw(f.scene, &camera);
    EXPECT_EQ(d.painter.QuadCount(), 0);
}

TEST(CanvasDrawer, AHeldButtonIsDrawnDarkerAndSmallerWithItsIconAndIconsAreNoWarning) {
    LogCapture log;
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    Image& back = f.MakeImage("gear", hud, {100, 100}, {100, 100});
    back.SetColor({1, 1, 1, 1});
    back.gameObject().AddComponent<Button>();
    Image& icon = f.MakeImage("icon", back, {0, 0}, {100, 100});
    icon.SetSprite("gear");
    // The icon covers the whole button, so it must let the pointer through for the button beneath
    // to be pressed.
    icon.SetRaycastTarget(false);
    f.MakeImage("tick", hud, {400, 100}, {40, 40}).SetSprite("check");
    f.MakeImage("close", hud, {500, 100}, {40, 40}).SetSprite("cross");
    Drawn d;
    d.Draw(f.scene);
    const auto up = ShapeQuads(d.painter);
    ASSERT_GT(up.size(), 6u);
    EXPECT_FLOAT_EQ(up[0].shape.x, 50);
    EXPECT_EQ(up[0].color, glm::vec4(1));

    // The middle of the button, which spans 100 to 200 both ways. The step has to come before the
    // draw, since it is what lets the button take in the pointer.
    f.script->SetPointer({150, 150}, true);
    f.Step();
    d.Draw(f.scene);
    const auto down = ShapeQuads(d.painter);
    // Pressing changes sizes and colours but not the number of quads, so equal indexes name the
    // same part in both lists.
    ASSERT_EQ(down.size(), up.size());
    EXPECT_LT(down[0].shape.x, 50);
    EXPECT_LT(down[0].color.r, 0.9f);
    EXPECT_LT(down[1].shape.x, up[1].shape.x);  // the gear's parts shrink with it
    // The tick and the cross are not under the button: drawn as before.
    EXPECT_FLOAT_EQ(down.back().shape.x, up.back().shape.x);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    f.script->SetPointer({150, 150}, false);
    f.Step();
    d.Draw(f.scene);
    // Let go, the button returns to its half size of 50, so the shrinking does not stay behind.
    EXPECT_FLOAT_EQ(ShapeQuads(d.painter)[0].shape.x, 50);
}
