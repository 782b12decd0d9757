/*
 * Tests how CanvasGroup settings reach the objects below them, and how UI components treat values
 * out of range. The static queries answer for one object by combining the groups on it and on its
 * ancestors, up to a group that ignores its parents. The nested test changes one setting after
 * another and asks again, so its expectations rest on the state left by the lines before.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/ui/CanvasFixture.h"

using namespace Engine;
using LcTest::CanvasFixture;

TEST(CanvasGroup, AnObjectWithoutGroupsIsOpaqueAndInteractive) {
    CanvasFixture f;
    auto& rect = f.MakeRect("plain", f.MakeCanvas("hud"), {0, 0}, {10, 10});
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(rect.gameObject()), 1.0f);
    EXPECT_TRUE(CanvasGroup::InteractableFor(rect.gameObject()));
    EXPECT_TRUE(CanvasGroup::BlocksRaycastsFor(rect.gameObject()));
}

TEST(CanvasGroup, NestedGroupsMultiplyAlphaAndAllMustAllowInput) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    // The chain is hud, outer, middle, leaf, with a group on each of the two in between.
    auto& outer = f.MakeRect("outer", hud, {0, 0}, {100, 100}).gameObject().AddComponent<CanvasGroup>();
    auto& middle = f.MakeRect("middle", outer, {0, 0}, {100, 100}).gameObject().AddComponent<CanvasGroup>();
    auto& leaf = f.MakeImage("leaf", middle, {0, 0}, {10, 10});
    leaf.SetColor({1, 0, 0, 0.5f});
    outer.SetAlpha(0.5f);
    middle.SetAlpha(0.4f);
    // The groups multiply to 0.5 * 0.4 = 0.2. The leaf's own colour alpha is not part of that;
    // EffectiveColor() brings it in, 0.2 * 0.5 = 0.1, and leaves red alone.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(leaf.gameObject()), 0.2f);
    EXPECT_FLOAT_EQ(leaf.EffectiveColor().a, 0.1f);
    EXPECT_FLOAT_EQ(leaf.EffectiveColor().r, 1.0f);

    // Input and raycast blocking are separate switches: turning off the first leaves the second
    // on.
    outer.SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::InteractableFor(leaf.gameObject()));
    EXPECT_TRUE(CanvasGroup::BlocksRaycastsFor(leaf.gameObject()));
    outer.SetInteractable(true);
    middle.SetBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::BlocksRaycastsFor(leaf.gameObject()));
    EXPECT_TRUE(CanvasGroup::BlocksRaycastsFor(outer.gameObject()));  // groups act downwards only
    middle.SetBlocksRaycasts(true);

    // A group that ignores its parents starts afresh.
    outer.SetInteractable(false);
    // The outer group still has alpha 0.5 and is not interactable, yet neither counts now: only
    // the middle group's 0.4 is left.
    middle.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(leaf.gameObject()), 0.4f);
    EXPECT_TRUE(CanvasGroup::InteractableFor(leaf.gameObject()));

    // A disabled group counts for nothing.
    middle.SetEnabled(false);
    // With the middle group its ignore switch drops out too, so the outer group applies again,
    // with alpha 0.5 and no input.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(leaf.gameObject()), 0.5f);
    EXPECT_FALSE(CanvasGroup::InteractableFor(leaf.gameObject()));
}

TEST(CanvasGroup, AlphaIsHeldWithinZeroAndOne) {
    CanvasFixture f;
    auto& group = f.MakeCanvas("hud").gameObject().AddComponent<CanvasGroup>();
    // NaN compares false with every number, so std::clamp would pass it on unchanged; the setter
    // has to turn it into 0.
    const float cases[][2] = {{1.5f, 1}, {-0.25f, 0}, {0.75f, 0.75f}, {std::nanf(""), 0}, {INFINITY, 1}};
    for (const auto& c : cases) {
        group.SetAlpha(c[0]);
        EXPECT_FLOAT_EQ(group.Alpha(), c[1]) << c[0];
    }
}

TEST(Image, FillAmountIsHeldWithinZeroAndOne) {
    CanvasFixture f;
    auto& image = f.MakeImage("core", f.MakeCanvas("hud"), {0, 0}, {64, 64});
    image.SetType(ImageType::Filled);
    const float cases[][2] = {{0.3f, 0.3f}, {2, 1}, {-1, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        image.SetFillAmount(c[0]);
        EXPECT_FLOAT_EQ(image.FillAmount(), c[1]) << c[0];
    }
    // No line here sets the fill method, so this checks the one a new image starts with.
    EXPECT_EQ(image.FillMethod(), ImageFillMethod::Radial360);
}

TEST(Text, RefusesFontSizesThatCannotBeDrawn) {
    CanvasFixture f;
    auto& go = f.MakeRect("label", f.MakeCanvas("hud"), {0, 0}, {100, 30}).gameObject();
    auto& text = go.AddComponent<Text>();
    // A valid size goes in first, so the final check shows that refused sizes leave the last good
    // one in place. NaN needs its own care, since NaN <= 0 is false.
    text.SetFontSize(32);
    text.SetFontSize(0);
    text.SetFontSize(-4);
    text.SetFontSize(std::nanf(""));
    EXPECT_FLOAT_EQ(text.FontSize(), 32);
    EXPECT_FALSE(text.RaycastTarget());
}

TEST(Graphic, AddsItsRectTransformWhenMissing) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    // Created through the scene and not with MakeRect, so that adding the Image has to supply the
    // RectTransform.
    auto& go = f.scene.CreateGameObject("bare", &hud.transform());
    auto& image = go.AddComponent<Image>();
    EXPECT_NE(image.GetRectTransform(), nullptr);
}
