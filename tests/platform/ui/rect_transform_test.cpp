/*
 * Checks where rects end up, from the canvas's scale factor through anchors, pivot, size delta and
 * local scale to world-space canvases and elements without a canvas. Results are read in canvas
 * units from CanvasRect and in pixels from ScreenRect and ScreenPosition; on a screen canvas the
 * two differ by the scale factor. Tests that need a particular screen size set it on the fixture's
 * script and step a frame before relying on it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/ui/CanvasFixture.h"

using namespace Engine;
using LcTest::CanvasFixture;

namespace {

// The tolerance absorbs float rounding from the chain of scales and offsets.
void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 size) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3);
    EXPECT_NEAR(r.min.y, min.y, 1e-3);
    EXPECT_NEAR(r.size.x, size.x, 1e-3);
    EXPECT_NEAR(r.size.y, size.y, 1e-3);
}

}  // namespace

// The width and height ratios are blended by their logarithms, with match 0 taking the width and 1
// the height. For 720x1280 against 1280x720 the ratios are 0.5625 and about 1.778; their
// logarithms cancel at 0.5 and give 1, where a plain average would give about 1.17.
TEST(Canvas, ScaleFactorMatchesWidthOrHeightInLogSpace) {
    struct Case {
        glm::vec2 screen, reference;
        float match, expected;
    };
    const Case cases[] = {
        {{1280, 720}, {1280, 720}, 0.5f, 1.0f},
        {{2560, 1440}, {1280, 720}, 0.0f, 2.0f},
        {{1920, 1080}, {1280, 720}, 1.0f, 1.5f},
        {{720, 1280}, {1280, 720}, 0.0f, 0.5625f},          // portrait screen, match the width
        {{720, 1280}, {1280, 720}, 1.0f, 1280.0f / 720.0f},  // ... or the height
        {{720, 1280}, {1280, 720}, 0.5f, 1.0f},              // the geometric mean of the two
        {{0, 720}, {1280, 720}, 0.5f, 1.0f},                 // no screen: no scaling
        {{1280, 720}, {-1, 720}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, c.reference, c.match), c.expected, 1e-5)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST(Canvas, WithoutInputTheCanvasIsLaidOutAtItsReferenceResolution) {
    Scene scene;
    auto& go = scene.CreateGameObject("canvas");
    auto& canvas = go.AddComponent<Canvas>();  // adds its RectTransform at creation
    ASSERT_NE(go.GetComponent<RectTransform>(), nullptr);
    // Nothing supplies a screen size here, so the factor falls back to 1 and canvas units equal
    // pixels.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
    EXPECT_EQ(canvas.CanvasSize(), glm::vec2(1280, 720));
    EXPECT_EQ(go.GetComponent<RectTransform>()->ScreenRect(), (Rect{{0, 0}, {1280, 720}}));
}

TEST(RectTransform, AnchorsPivotAndScaleFactorPlaceElementsOnTheScreen) {
    CanvasFixture f;
    f.script->SetScreenSize({1920, 1080});
    f.Step();
    Canvas& canvas = f.MakeCanvas("hud");
    canvas.SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution({1280, 720});
    // 1920 / 1280 and 1080 / 720 are both 1.5, so the match setting has no influence on this case.
    ASSERT_FLOAT_EQ(canvas.ScaleFactor(), 1.5f);
    EXPECT_EQ(canvas.CanvasSize(), glm::vec2(1280, 720));

    // Lower-left corner anchor, pivot at the element's own lower-left corner.
    RectTransform& corner = f.MakeRect("corner", canvas, {10, 20}, {100, 50});
    ExpectRect(corner.CanvasRect(), {10, 20}, {100, 50});
    ExpectRect(corner.ScreenRect(), {15, 30}, {150, 75});

    // Stretched over the whole canvas with a 10-unit margin.
    RectTransform& stretched = f.MakeRect("stretched", canvas, {0, 0}, {-20, -20});
    stretched.SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size delta is added to the anchor span: 1280 − 20 and 720 − 20.
    // The centred pivot splits the missing 20 into 10 on each side; a pivot at the lower-left
    // corner would leave the whole gap at the right and top.
    stretched.SetPivot({0.5f, 0.5f});
    ExpectRect(stretched.CanvasRect(), {10, 10}, {1260, 700});

    // Top-right corner, pivot top-right, pulled in by 5.
    RectTransform& topRight = f.MakeRect("topRight", canvas, {-5, -5}, {40, 40});
    topRight.SetAnchors({1, 1}, {1, 1});
    topRight.SetPivot({1, 1});
    // The pivot lands at (1280 − 5, 720 − 5), and the rect extends 40 left of and below it.
    ExpectRect(topRight.CanvasRect(), {1235, 675}, {40, 40});

    // A child at its parent's centre, the parent centred on the canvas and moved right.
    RectTransform& panel = f.MakeRect("panel", canvas, {100, 0}, {200, 100});
    panel.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel.SetPivot({0.5f, 0.5f});
    // The pivot is at 640 + 100 = 740 across and 360 up; taking off half the size gives (640,
    // 310). The inner rect shares that centre, hence its corner at (730, 355).
    ExpectRect(panel.CanvasRect(), {640, 310}, {200, 100});
    RectTransform& inner = f.MakeRect("inner", panel, {0, 0}, {20, 10});
    inner.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    inner.SetPivot({0.5f, 0.5f});
    ExpectRect(inner.CanvasRect(), {730, 355}, {20, 10});
    // ScreenPosition is the pivot in pixels, not the rect's corner.
    EXPECT_EQ(inner.ScreenPosition(), glm::vec2(740 * 1.5f, 360 * 1.5f));
    EXPECT_EQ(inner.ParentRect(), &panel);
    EXPECT_EQ(inner.GetCanvas(), &canvas);

    // A new screen size lays everything out anew.
    f.script->SetScreenSize({1280, 720});
    f.Step();
    // At 1280x720 the factor drops to 1, so the pixel rect equals the canvas rect found above.
    ExpectRect(topRight.ScreenRect(), {1235, 675}, {40, 40});
}

TEST(RectTransform, LocalScaleScalesTheElementAndItsChildrenAboutThePivot) {
    CanvasFixture f;
    Canvas& canvas = f.MakeCanvas("hud");
    RectTransform& panel = f.MakeRect("panel", canvas, {100, 100}, {100, 100});
    panel.SetPivot({0.5f, 0.5f});  // pivot at (100, 100): the rect spans 50..150
    RectTransform& child = f.MakeRect("child", panel, {10, 10}, {20, 20});
    panel.transform().SetLocalScale({2, 0.5f, 1});
    ExpectRect(panel.CanvasRect(), {0, 75}, {200, 50});
    // The child sits 10 right of and above the panel's lower-left corner in the panel's units.
    ExpectRect(child.CanvasRect(), {20, 80}, {40, 10});
    EXPECT_EQ(child.Size(), glm::vec2(20, 20));  // its own size is unscaled

    panel.transform().SetLocalScale({-1, 1, 1});  // mirrored: corners swap, the rect stays valid
    ExpectRect(panel.CanvasRect(), {50, 50}, {100, 100});
}

TEST(RectTransform, SetScreenPositionPutsThePivotOnThePoint) {
    CanvasFixture f;
    f.script->SetScreenSize({2560, 1440});
    f.Step();
    Canvas& canvas = f.MakeCanvas("hud");
    canvas.SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    RectTransform& panel = f.MakeRect("panel", canvas, {300, 200}, {400, 300});
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    RectTransform& icon = f.MakeRect("icon", panel, {0, 0}, {32, 32});
    icon.SetAnchors({1, 1}, {1, 1});
    icon.SetPivot({0.5f, 0.5f});
    // Getting from pixels back to an anchored position has to undo the canvas factor, the panel's
    // half scale and the anchor at the panel's top-right corner. Reading the position back would
    // expose any of these left out.
    icon.SetScreenPosition({1000, 900});
    EXPECT_NEAR(icon.ScreenPosition().x, 1000, 1e-2);
    EXPECT_NEAR(icon.ScreenPosition().y, 900, 1e-2);

    // What the joystick drawing does: anchors at the lower-left corner, position = pixels ÷ scale.
    RectTransform& knob = f.MakeRect("knob", canvas, {0, 0}, {80, 80});
    knob.SetPivot({0.5f, 0.5f});
    const glm::vec2 finger{1234, 567};
    knob.SetAnchoredPosition(finger / canvas.ScaleFactor());
    EXPECT_NEAR(knob.ScreenPosition().x, finger.x, 1e-2);
    EXPECT_NEAR(knob.ScreenPosition().y, finger.y, 1e-2);
    EXPECT_TRUE(knob.ContainsScreenPoint(finger));
}

TEST(RectTransform, SizeWithCurrentAnchorsKeepsTheAnchors) {
    CanvasFixture f;
    Canvas& canvas = f.MakeCanvas("hud");
    RectTransform& bar = f.MakeRect("bar", canvas, {0, 0}, {-100, 40});
    bar.SetAnchors({0, 0}, {1, 0});
    // The size delta is relative to the anchor span, which is 1280 wide here, so a width of 300
    // needs a delta of −980.
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_EQ(bar.AnchorMax(), glm::vec2(1, 0));
    EXPECT_FLOAT_EQ(bar.Size().x, 300);
    EXPECT_FLOAT_EQ(bar.SizeDelta().x, 300 - 1280);
}

TEST(RectTransform, WorldSpaceCanvasesArePlacedByTheirTransform) {
    Scene scene;
    auto& go = scene.CreateGameObject("circle canvas");
    auto& rootRect = go.AddComponent<RectTransform>();
    rootRect.SetSizeDelta({200, 100});
    auto& canvas = go.AddComponent<Canvas>();
    canvas.SetRenderMode(CanvasRenderMode::WorldSpace);
    go.transform().SetPosition({1, 2, 3});
    // At a hundredth of its size the 200 by 100 canvas covers 2 by 1 world units, centred on (1,
    // 2).
    go.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);

    auto& child = scene.CreateGameObject("fill", &go.transform()).AddComponent<RectTransform>();
    child.SetAnchors({0, 0}, {1, 1});
    // Anchors over the whole parent and no size delta make the child's corners those of the canvas
    // itself.
    child.SetSizeDelta({0, 0});
    const auto corners = child.WorldCorners();
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-5);  // bottom-left: 1 − 100 × 0.01
    EXPECT_NEAR(corners[0].y, 1.5f, 1e-5);  // 2 − 50 × 0.01
    EXPECT_NEAR(corners[0].z, 3.0f, 1e-5);
    EXPECT_NEAR(corners[2].x, 2.0f, 1e-5);  // top-right
    EXPECT_NEAR(corners[2].y, 2.5f, 1e-5);
}

TEST(RectTransform, AnElementOutsideACanvasHasOnlyItsOwnRect) {
    Scene scene;
    auto& rect = scene.CreateGameObject("loose").AddComponent<RectTransform>();
    rect.SetSizeDelta({10, 20});
    EXPECT_EQ(rect.GetCanvas(), nullptr);
    EXPECT_EQ(rect.ParentRect(), nullptr);
    // A component added directly has its pivot in the middle, so the rect reaches half its size
    // either side of the origin.
    ExpectRect(rect.CanvasRect(), {-5, -10}, {10, 20});
    rect.SetScreenPosition({std::nanf(""), 0});  // refused, not stored
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(0));
}
