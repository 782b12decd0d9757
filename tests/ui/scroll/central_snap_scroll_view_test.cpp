#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "support/ui/CanvasFixture.h"
#include "ui/scroll/CentralSnapScrollView.h"

namespace Quillon {
namespace {

// A carousel 1280 wide across the middle of the screen with three 300-wide elements as children.
struct CarouselTest : ::testing::Test {
    LcTest::CanvasFixture ui;
    CentralSnapScrollView* carousel = nullptr;
    std::vector<Engine::RectTransform*> elements;
    int indexEvents = 0;
    int positionCalls = 0;

    void SetUp() override { Make(3); }

    void Make(int count) {
        auto build = ui.scene.Build();
        auto& canvas = ui.MakeCanvas("canvas");
        auto& rect = ui.MakeRect("carousel", canvas, {0, 200}, {1280, 300});
        carousel = &rect.gameObject().AddComponent<CentralSnapScrollView>();
        for (int i = 0; i < count; ++i) {
            auto& element = ui.MakeImage("element", rect, {0, 0}, {300, 300});
            elements.push_back(element.GetComponent<Engine::RectTransform>());
        }
        carousel->OnIndexChanged.Subscribe([this] { ++indexEvents; });
        carousel->IndexPositionChanged = [this] { ++positionCalls; };
    }
    float X(int i) const { return elements[static_cast<std::size_t>(i)]->AnchoredPosition().x; }
    float Width(int i) const { return elements[static_cast<std::size_t>(i)]->Size().x; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) ui.Step();
    }
};

TEST_F(CarouselTest, AtZeroTheFirstElementIsCentredAndWidenedBetweenItsNeighbours) {
    Step();  // Start takes the children
    ASSERT_EQ(carousel->DisplayList().size(), 3u);
    EXPECT_FLOAT_EQ(X(2), -600.0f);
    EXPECT_FLOAT_EQ(X(0), 0.0f);
    EXPECT_FLOAT_EQ(X(1), 600.0f);
    EXPECT_FLOAT_EQ(Width(0), 900.0f);
    EXPECT_FLOAT_EQ(Width(1), 300.0f);
    EXPECT_FLOAT_EQ(Width(2), 300.0f);
    EXPECT_EQ(carousel->CurrentCentralIndex(), 0);
    EXPECT_EQ(elements[0]->AnchorMin().x, 0.5f);
    EXPECT_EQ(indexEvents, 0);
}

TEST_F(CarouselTest, PartWayBetweenSlotsTheWideningFallsOffLinearly) {
    Step();
    carousel->position = 150;
    carousel->UpdateViewPosition();
    // Element 0 at -150 (half a slot): pushed out by 150 and 600 wide; element 1 likewise at +150.
    EXPECT_FLOAT_EQ(X(0), -300.0f);
    EXPECT_FLOAT_EQ(Width(0), 600.0f);
    EXPECT_FLOAT_EQ(X(1), 300.0f);
    EXPECT_FLOAT_EQ(Width(1), 600.0f);
    EXPECT_EQ(carousel->CurrentCentralIndex(), 0);  // a tie goes to the lower slot
}

TEST_F(CarouselTest, ReleasingWithoutMovementSnapsToTheNearestSlotOverSnapTime) {
    Step();
    carousel->position = 420;
    carousel->UpdateViewPosition();
    EXPECT_EQ(carousel->CurrentCentralIndex(), 1);
    EXPECT_EQ(indexEvents, 1);
    EXPECT_EQ(positionCalls, 1);
    Engine::PointerEventData still;
    carousel->OnEndDrag(still);
    EXPECT_FLOAT_EQ(carousel->position, 420.0f);  // the snap moves from the next frame on
    Step(6);
    EXPECT_NEAR(carousel->position, 360.0f, 1e-3);
    Step(6);
    EXPECT_FLOAT_EQ(carousel->position, 300.0f);
    EXPECT_FALSE(carousel->IsMoving());
    EXPECT_FLOAT_EQ(X(1), 0.0f);
}

TEST_F(CarouselTest, AReleasedDragGlidesWithInertiaThenSnaps) {
    Step();
    // Drag left across the middle element: the carousel moves right to left, position grows.
    ui.script->SetPointer({640, 350}, true);
    Step();
    for (glm::vec2 at : {glm::vec2{610, 350}, glm::vec2{580, 350}, glm::vec2{550, 350}}) {
        ui.script->SetPointer(at, true);
        Step();
    }
    EXPECT_FLOAT_EQ(carousel->position, 90.0f);
    ui.script->SetPointer({550, 350}, false);
    Step();
    // Glide at 30 per frame losing 100 per second; the first step runs on release.
    EXPECT_NEAR(carousel->position, 90.0f + 30.0f - 100.0f / 60.0f, 1e-3);
    EXPECT_TRUE(carousel->IsMoving());
    Step(60);
    EXPECT_FALSE(carousel->IsMoving());
    EXPECT_FLOAT_EQ(carousel->position, 300.0f);  // glided to about 345, then snapped back
    EXPECT_EQ(carousel->CurrentCentralIndex(), 1);
}

TEST_F(CarouselTest, DraggingPastTheLastElementWrapsToTheFirst) {
    Step();
    std::vector<int> centres;
    carousel->OnIndexChanged.Subscribe([&] { centres.push_back(carousel->CurrentCentralIndex()); });
    ui.script->SetPointer({640, 350}, true);
    Step();
    glm::vec2 at{640, 350};
    for (int i = 0; i < 60; ++i) {  // 1200 units to the left, in steps of 20
        at.x -= 20;
        ui.script->SetPointer(at, true);
        Step();
        EXPECT_GE(carousel->position, -600.0f);
        EXPECT_LE(carousel->position, 600.0f);
    }
    EXPECT_EQ(centres, (std::vector<int>{1, 2, 0, 1}));
    // Wrapped by whole turns: the element in the middle is where the distance dragged says.
    EXPECT_NEAR(carousel->position, 1200.0f - 900.0f, 1e-3);
    EXPECT_NEAR(X(1), 0.0f, 1e-3);
}

TEST_F(CarouselTest, ScrollToItemSnapsTheShortWayAndSetPositionJumps) {
    Step();
    carousel->ScrollToItem(elements[2]);  // drawn left of the centre: slot -1
    Step(13);
    EXPECT_FLOAT_EQ(carousel->position, -300.0f);
    EXPECT_EQ(carousel->CurrentCentralIndex(), 2);
    EXPECT_NEAR(X(2), 0.0f, 1e-3);

    // Around slot -1 the slots drawn are -2, -1, 0 holding elements 1, 2, 0: element 1 is at -2.
    carousel->SetPosition(elements[1]);
    EXPECT_FLOAT_EQ(carousel->position, -600.0f);
    EXPECT_EQ(carousel->CurrentCentralIndex(), 1);

    Engine::RectTransform* stranger = &ui.MakeRect("stranger", *elements[0], {0, 0}, {1, 1});
    carousel->ScrollToItem(stranger);
    carousel->SetPosition(nullptr);
    EXPECT_FALSE(carousel->IsMoving());
    EXPECT_FLOAT_EQ(carousel->position, -600.0f);
}

TEST_F(CarouselTest, IsBlockStopsDragsAndScrollToItemButNotSetPosition) {
    Step();
    carousel->IsBlock = true;
    ui.script->SetPointer({640, 350}, true);
    Step();
    ui.script->SetPointer({540, 350}, true);
    Step();
    EXPECT_FLOAT_EQ(carousel->position, 0.0f);
    carousel->ScrollToItem(elements[1]);
    EXPECT_FALSE(carousel->IsMoving());
    carousel->SetPosition(elements[1]);
    EXPECT_FLOAT_EQ(carousel->position, 300.0f);
}

// The index callback may replace itself (a hint shown on the first swipe only); the closure that
// runs finishes on what it captured.
TEST_F(CarouselTest, TheIndexCallbackMayReplaceItselfWhileItRuns) {
    Step();
    const std::string tag(64, 'c');  // on the heap: a freed closure is noticed
    std::vector<std::string> log;
    carousel->IndexPositionChanged = [this, &log, tag] {
        carousel->IndexPositionChanged = [this, &log] { log.push_back("next " + std::to_string(carousel->CurrentCentralIndex())); };
        log.push_back("first " + std::to_string(carousel->CurrentCentralIndex()) + " " + std::to_string(tag.size()));
    };
    carousel->position = 300;
    carousel->UpdateViewPosition();
    carousel->position = 600;
    carousel->UpdateViewPosition();
    EXPECT_EQ(log, (std::vector<std::string>{"first 1 64", "next 2"}));
}

TEST_F(CarouselTest, NothingIsLaidOutBeforeInit) {
    carousel->autoInit = false;
    Step();
    EXPECT_TRUE(carousel->DisplayList().empty());
    carousel->position = 500;
    carousel->UpdateViewPosition();
    EXPECT_FLOAT_EQ(X(0), 0.0f);
    EXPECT_FLOAT_EQ(Width(0), 300.0f);
    carousel->Init({elements[0]});  // one element always sits in the centre
    carousel->position = 500;
    carousel->UpdateViewPosition();
    EXPECT_FLOAT_EQ(X(0), 0.0f);
    EXPECT_FLOAT_EQ(Width(0), 900.0f);
}

}  // namespace
}  // namespace Quillon
