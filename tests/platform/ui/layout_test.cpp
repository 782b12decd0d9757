/*
 * Builds small trees of rects under a canvas, runs the layout and compares the resulting canvas
 * rects with numbers worked out by hand. Canvas y grows upwards, so a column starts at its
 * parent's top edge and works down to smaller y. The first two tests force the rebuild on the
 * group's own rect; the last one leaves it to the fixture's step and then changes the tree to see
 * the layout follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/ui/CanvasFixture.h"

using namespace Engine;
using LcTest::CanvasFixture;

namespace {

void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 size) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3);
    EXPECT_NEAR(r.min.y, min.y, 1e-3);
    EXPECT_NEAR(r.size.x, size.x, 1e-3);
    EXPECT_NEAR(r.size.y, size.y, 1e-3);
}

}  // namespace

TEST(LayoutGroup, AColumnStacksChildrenFromTheTopWithPaddingAndSpacing) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    RectTransform& menu = f.MakeRect("menu", hud, {100, 100}, {300, 400});  // spans y 100..500
    auto& column = menu.gameObject().AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: children start at x 100 + 10, and the first one's top
    // edge is at 500 − 30 = 470.
    column.SetPadding({10, 20, 30, 0});
    column.SetSpacing(5);
    column.SetChildControlWidth(true);
    column.SetChildForceExpandWidth(true);
    RectTransform& a = f.MakeRect("a", menu, {0, 0}, {50, 40});
    RectTransform& b = f.MakeRect("b", menu, {0, 0}, {50, 60});
    b.SetPivot({0.5f, 0.5f});  // pivots do not change where a child lands
    RectTransform& skipped = f.MakeRect("skipped", menu, {7, 7}, {10, 10});
    skipped.gameObject().AddComponent<LayoutElement>().SetIgnoreLayout(true);
    RectTransform& hidden = f.MakeRect("hidden", menu, {0, 0}, {50, 50});
    hidden.gameObject().SetActive(false);
    RectTransform& c = f.MakeRect("c", menu, {0, 0}, {50, 20});

    LayoutRebuilder::ForceRebuildLayoutImmediate(menu);
    // Width: 300 − 10 − 20 for every child; heights kept; top at 500 − 30.
    ExpectRect(a.CanvasRect(), {110, 430}, {270, 40});
    // a ends at 430, so b's top is 430 − 5 = 425 and its bottom 425 − 60 = 365. The ignored and
    // the inactive child take neither height nor spacing, which puts c's top at 360.
    ExpectRect(b.CanvasRect(), {110, 365}, {270, 60});
    ExpectRect(c.CanvasRect(), {110, 340}, {270, 20});
    ExpectRect(skipped.CanvasRect(), {107, 107}, {10, 10});
    EXPECT_FLOAT_EQ(column.PreferredSize().y, 30 + 40 + 60 + 20 + 2 * 5);
}

TEST(LayoutGroup, ARowIsAlignedWhenShorterThanItsRect) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    RectTransform& bar = f.MakeRect("bar", hud, {0, 0}, {400, 100});
    auto& row = bar.gameObject().AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(10);
    row.SetChildAlignment(TextAnchor::MiddleCenter);
    RectTransform& a = f.MakeRect("a", bar, {0, 0}, {100, 20});
    RectTransform& b = f.MakeRect("b", bar, {0, 0}, {50, 40});
    LayoutRebuilder::ForceRebuildLayoutImmediate(bar);
    // 160 wide in 400: starts at 120; each centred vertically.
    ExpectRect(a.CanvasRect(), {120, 40}, {100, 20});
    ExpectRect(b.CanvasRect(), {230, 30}, {50, 40});

    row.SetChildControlWidth(true);
    row.SetChildForceExpandWidth(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(bar);
    // (400 − 160) / 2 = 120 more each.
    ExpectRect(a.CanvasRect(), {0, 40}, {220, 20});
    // b starts after a's new width and the gap, 220 + 10, and its 50 + 120 = 170 ends exactly at
    // 400. Heights are not controlled, so both y values stay.
    ExpectRect(b.CanvasRect(), {230, 30}, {170, 40});
}

TEST(LayoutGroup, AFittedListItemGrowsWithItsRowsAndTheListFollows) {
    CanvasFixture f;
    Canvas& hud = f.MakeCanvas("hud");
    RectTransform& list = f.MakeRect("list", hud, {0, 0}, {200, 600});
    list.gameObject().AddComponent<VerticalLayoutGroup>();
    RectTransform& item = f.MakeRect("item", list, {0, 0}, {200, 10});
    auto& itemColumn = item.gameObject().AddComponent<VerticalLayoutGroup>();
    itemColumn.SetPadding({0, 0, 5, 5});
    // The list does not control heights, so it stacks the item at whatever height this fitter
    // gives it. The item's fitted height must therefore be known before next is placed.
    item.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(&f.MakeRect("row", item, {0, 0}, {200, 30}));
    RectTransform& next = f.MakeRect("next", list, {0, 0}, {200, 50});
    next.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(80);  // not controlled: ignored

    // The layout is rebuilt before drawing without anyone asking.
    f.Step();
    EXPECT_FLOAT_EQ(item.Size().y, 100);  // 5 + 3 × 30 + 5
    // The item fills 500..600 of the list, so next lies directly below it; the last row sits on
    // the bottom padding, at 500 + 5.
    ExpectRect(next.CanvasRect(), {0, 450}, {200, 50});
    ExpectRect(rows[2]->CanvasRect(), {0, 505}, {200, 30});

    rows[1]->gameObject().SetActive(false);
    f.Step();
    // Two rows remain: 5 + 2 × 30 + 5. The item now spans 530..600 and next moves up by the 30
    // that were freed.
    EXPECT_FLOAT_EQ(item.Size().y, 70);
    ExpectRect(next.CanvasRect(), {0, 480}, {200, 50});
}
