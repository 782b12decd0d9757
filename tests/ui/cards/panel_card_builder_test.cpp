// Where the panel pieces land on the screen: placed from their parent's top-left corner with y
// growing down, while the screen's y grows up.
#include <gtest/gtest.h>

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/ui/CanvasFixture.h"
#include "ui/cards/PanelCardBuilder.h"

using namespace Engine;
using Quillon::PanelCardBuilder;

TEST(PanelCardBuilder, PlacesPiecesFromTheParentsTopLeftCornerStretchesThemOverItOrCentresThem) {
    LcTest::CanvasFixture ui;
    const glm::vec4 ink{0.1f, 0.2f, 0.3f, 1};
    const PanelCardBuilder cards(ui.scene, ink);
    Canvas& canvas = ui.MakeCanvas("Overlay");
    // A parent whose screen rectangle starts at (100, 100) and is 200 x 100.
    RectTransform& parent = ui.MakeRect("Parent", canvas, {100, 100}, {200, 100});
    Transform& p = parent.transform();

    struct Case {
        const char* name;
        RectTransform* rect;
        Rect expected;
    };
    RectTransform& element = cards.Element("Element", p, {10, 20}, {30, 40});
    Image& picture = cards.Picture("Picture", p, {10, 20}, {30, 40}, "coin", {1, 0.5f, 0, 1});
    Text& label = cards.Label("Label", p, {0, 0}, {200, 10}, "LVL.1", 24, TextAnchor::MiddleCenter, true);
    const Case cases[] = {
        // Its top edge 20 below the parent's top (200): 200 - 20 - 40 = 140.
        {"element", &element, {{110, 140}, {30, 40}}},
        {"picture", picture.GetComponent<RectTransform>(), {{110, 140}, {30, 40}}},
        {"label along the top edge", label.GetComponent<RectTransform>(), {{100, 190}, {200, 10}}},
        {"stretched", &cards.Stretched("Stretched", p), {{100, 100}, {200, 100}}},
        {"stretched and inset", &cards.Stretched("Inset", p, 8), {{108, 108}, {184, 84}}},
        {"centred card",
         cards.CentredCard("Window", p, {50, 20}, "rounded:28", {1, 1, 1, 1}).GetComponent<RectTransform>(),
         {{175, 140}, {50, 20}}},
    };
    ui.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(&c.rect->transform().Parent()->gameObject(), &parent.gameObject());
        EXPECT_EQ(c.rect->ScreenRect(), c.expected);
    }
    EXPECT_EQ(picture.Sprite(), "coin");
    EXPECT_EQ(picture.Color(), glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(label.GetText(), "LVL.1");
    EXPECT_EQ(label.FontSize(), 24);
    EXPECT_EQ(label.Alignment(), TextAnchor::MiddleCenter);
    EXPECT_TRUE(label.Bold());
    EXPECT_EQ(label.Color(), ink);  // labels take the builder's ink
}
