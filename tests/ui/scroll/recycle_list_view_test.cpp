#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Prefab.h"
#include "platform/ui/Image.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "support/ui/CanvasFixture.h"
#include "ui/scroll/RecycleListView.h"

namespace Quillon {
namespace {

struct Row {
    float height;
};

// Views of one template whose height is the row's.
class RowHandler : public Engine::Component, public RecycleListView::IHandler {
public:
    Engine::Prefab prefab{"row", [](Engine::Scene& scene) -> Engine::GameObject& {
                              auto& go = scene.CreateGameObject("row");
                              auto& rect = go.AddComponent<Engine::RectTransform>();
                              rect.SetSizeDelta({200, 10});
                              go.AddComponent<Engine::Image>();
                              return go;
                          }};
    int updates = 0;

    bool WantsFrameCalls() const override { return false; }
    const Engine::Prefab* GetTemplate(const RecycleListView::Data&) override { return &prefab; }
    void UpdateView(const RecycleListView::Data& data, Engine::RectTransform& holder) override {
        ++updates;
        holder.SetSizeDelta({200, static_cast<Row*>(data.get())->height});
    }
};

// Receives the drags the list passes on.
class DragSink : public Engine::Component,
                 public Engine::IBeginDragHandler,
                 public Engine::IDragHandler,
                 public Engine::IEndDragHandler {
public:
    int begins = 0, drags = 0, ends = 0;
    bool WantsFrameCalls() const override { return false; }
    void OnBeginDrag(Engine::PointerEventData&) override { ++begins; }
    void OnDrag(Engine::PointerEventData&) override { ++drags; }
    void OnEndDrag(Engine::PointerEventData&) override { ++ends; }
};

// A list 200 × 300 at the canvas's lower-left corner.
struct RecycleListTest : ::testing::Test {
    LcTest::CanvasFixture ui;
    RecycleListView* list = nullptr;
    RowHandler* handler = nullptr;
    std::vector<RecycleListView::Data> data;

    void SetUp() override {
        auto build = ui.scene.Build();
        auto& canvas = ui.MakeCanvas("canvas");
        auto& image = ui.MakeImage("list", canvas, {0, 0}, {200, 300});
        image.SetColor({0, 0, 0, 0});
        list = &image.gameObject().AddComponent<RecycleListView>();
        handler = &image.gameObject().AddComponent<RowHandler>();
        list->Init(handler);
    }

    void Fill(int count, float height) {
        for (int i = 0; i < count; ++i) data.push_back(std::make_shared<Row>(Row{height}));
        list->AppendData(data);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) ui.Step();
    }
    std::vector<int> ItemsWithViews() const {
        std::vector<int> with;
        for (int i = 0; i < list->ItemCount(); ++i) {
            if (list->Item(i).rectTf) with.push_back(i);
        }
        return with;
    }
    // A vertical drag on the list: press, then moves of `step` pixels for `frames` frames, release.
    void Drag(glm::vec2 step, int frames) {
        glm::vec2 at{100, 150};
        ui.script->SetPointer(at, true);
        Step();
        for (int i = 0; i < frames; ++i) {
            at += step;
            ui.script->SetPointer(at, true);
            Step();
        }
        ui.script->SetPointer(at, false);
        Step();
    }
};

TEST_F(RecycleListTest, KeepsViewsOnlyForItemsTouchingTheViewport) {
    Fill(20, 99);
    Step();
    EXPECT_EQ(ItemsWithViews(), (std::vector<int>{0, 1, 2, 3}));  // item 3's top touches the bottom edge
    EXPECT_EQ(list->GetAllView().size(), 4u);
    // Views sit at y = position - localPos from the list's top edge.
    EXPECT_FLOAT_EQ(list->Item(2).rectTf->AnchoredPosition().y, -200.0f);

    list->SetPosition(101);
    Step();
    EXPECT_EQ(ItemsWithViews(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list->CreatedViewCount(), 4);  // item 4 took item 0's recycled view
    EXPECT_FLOAT_EQ(list->Item(4).rectTf->AnchoredPosition().y, 101.0f - 400.0f);
}

TEST_F(RecycleListTest, ItemsWithoutAViewYetCountAsOneHigh) {
    Fill(10, 99);
    Step();
    EXPECT_FLOAT_EQ(list->Item(4).localPos, 400.0f);
    EXPECT_FLOAT_EQ(list->Item(5).localPos, 401.0f);
    EXPECT_FLOAT_EQ(list->Item(9).localPos, 405.0f);
}

TEST_F(RecycleListTest, ExtraBandsKeepViewsBeyondTheEdges) {
    list->topRecycleDelayOffset = 150;
    list->botRecycleDelayOffset = 100;
    Fill(20, 99);
    Step();
    list->SetPosition(260);
    Step(3);
    // In view: from 150 above the top edge (item 0's bottom is 161 above) to 100 below the bottom
    // edge (item 6's top is 40 below it, item 7's 140).
    EXPECT_EQ(ItemsWithViews(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RecycleListTest, AFlickDecaysInASixthOfASecondAndNeverScrollsAboveTheTop) {
    Fill(50, 99);
    Step();
    ui.script->SetPointer({100, 150}, true);
    Step();
    ui.script->SetPointer({100, 165}, true);  // past the drag threshold: begin drag and a drag of 15
    Step();
    ui.script->SetPointer({100, 175}, true);
    Step();
    EXPECT_FLOAT_EQ(list->EndDragVelocity(), 10.0f);
    EXPECT_FLOAT_EQ(list->Position(), 25.0f);
    ui.script->SetPointer({100, 175}, false);
    Step();  // released; the glide starts in this frame: 9
    std::vector<float> positions;
    for (int i = 0; i < 10; ++i) {
        positions.push_back(list->Position());
        Step();
    }
    EXPECT_FLOAT_EQ(positions[0], 34.0f);
    EXPECT_FLOAT_EQ(list->EndDragVelocity(), 0.0f);
    EXPECT_NEAR(list->Position(), 25.0f + 45.0f, 1e-3);  // 9 + 8 + ... + 1

    // A downward flick at the top stops at 0.
    list->SetPosition(3);
    ui.script->SetPointer({100, 150}, true);
    Step();
    ui.script->SetPointer({100, 130}, true);
    Step();
    ui.script->SetPointer({100, 120}, true);
    Step();
    ui.script->SetPointer({100, 120}, false);
    Step(3);
    EXPECT_FLOAT_EQ(list->Position(), 0.0f);
    EXPECT_FLOAT_EQ(list->EndDragVelocity(), 0.0f);
}

TEST_F(RecycleListTest, DragsFollowTheCanvasScale) {
    ui.scene.FindObjectOfType<Engine::Canvas>()->SetConstantScaleFactor(2);
    Fill(50, 99);
    Step();
    ui.script->SetPointer({100, 150}, true);
    Step();
    ui.script->SetPointer({100, 190}, true);
    Step();
    EXPECT_FLOAT_EQ(list->Position(), 20.0f);
}

TEST_F(RecycleListTest, SidewaysDragsArePassedOnOnlyWhenAsked) {
    auto& sink = ui.scene.CreateGameObject("sink").AddComponent<DragSink>();
    list->beginDragHandler = &sink;
    list->dragHandler = &sink;
    list->endDragHandler = &sink;
    Fill(50, 99);
    Step();
    Drag({20, 2}, 3);
    EXPECT_EQ(sink.begins, 0);
    EXPECT_FLOAT_EQ(list->Position(), 0.0f);  // not the list's own either

    list->emitDragEvents = true;
    Drag({20, 2}, 3);
    EXPECT_EQ(sink.begins, 1);
    EXPECT_EQ(sink.drags, 3);
    EXPECT_EQ(sink.ends, 1);
    EXPECT_FLOAT_EQ(list->Position(), 0.0f);

    Drag({2, 20}, 3);  // vertical: the list's own, not passed on
    EXPECT_EQ(sink.begins, 1);
    EXPECT_GT(list->Position(), 0.0f);
}

TEST_F(RecycleListTest, ScrollToMovesFiveViewportsASecondUntilTheItemIsInView) {
    Fill(100, 99);
    Step();
    list->ScrollTo(data[60]);
    std::vector<float> positions;
    // Items measured on the way push the target down as the list approaches it: it takes a while.
    for (int i = 0; i < 2000 && list->AutoScroll(); ++i) {
        Step();
        positions.push_back(list->Position());
    }
    ASSERT_FALSE(list->AutoScroll());
    ASSERT_GT(positions.size(), 3u);
    EXPECT_NEAR(positions[1] - positions[0], 300.0f * 5.0f / 60.0f, 1e-3);
    EXPECT_TRUE(list->Item(60).rectTf);
    const float top = list->Position() - list->Item(60).localPos;
    EXPECT_GE(top, -300.0f);
    EXPECT_LE(top, 60.0f);  // it has just come in at the bottom, not been scrolled past
}

TEST_F(RecycleListTest, ContentAboveTheFirstVisibleItemGrowingDoesNotMoveWhatIsOnScreen) {
    Fill(100, 99);
    list->SetPositionTO(data[50]);
    EXPECT_FLOAT_EQ(list->Position(), 50.0f);  // 50 items one high each
    Step();
    ASSERT_TRUE(list->Item(50).rectTf);
    EXPECT_FLOAT_EQ(list->Item(50).rectTf->AnchoredPosition().y, 0.0f);
    // Scroll up by 10: the items above get views one after another and grow from 1 to 100 high.
    list->SetPosition(list->Position() - 10);
    Step();
    EXPECT_FLOAT_EQ(list->Item(50).rectTf->AnchoredPosition().y, -10.0f);
}

TEST_F(RecycleListTest, TheBottomLimitStopsAtTheLastItem) {
    Fill(10, 99);
    Step();
    for (int i = 0; i < 20; ++i) {  // scrolled down faster than it can go
        list->SetPosition(list->Position() + 100);
        Step();
    }
    EXPECT_FLOAT_EQ(list->Position(), 1000.0f - 300.0f);
    EXPECT_TRUE(list->Item(9).rectTf);

    // A jump far past the end (nothing in view) is pulled back to the content, never left blank.
    list->SetPosition(50000);
    Step(2);
    EXPECT_FLOAT_EQ(list->Position(), 700.0f);
    EXPECT_EQ(ItemsWithViews(), (std::vector<int>{7, 8, 9}));

    RecycleListView* shortList = list;
    shortList->ClearData();
    EXPECT_EQ(shortList->ItemCount(), 0);
    EXPECT_FLOAT_EQ(shortList->Position(), 0.0f);
    EXPECT_TRUE(shortList->GetAllView().empty());
    data.clear();
    Fill(2, 99);  // shorter than the viewport: pinned at the top
    list->SetPosition(50);
    Step();
    EXPECT_FLOAT_EQ(list->Position(), 0.0f);
    EXPECT_EQ(list->CreatedViewCount(), 4);  // the cleared views were reused
}

TEST_F(RecycleListTest, InsertAtAndUnknownDataAreHandled) {
    Fill(3, 99);
    auto extra = std::make_shared<Row>(Row{50});
    list->InsertAt(1, extra);
    list->InsertAt(99, std::make_shared<Row>(Row{50}));
    EXPECT_EQ(list->ItemCount(), 5);
    EXPECT_EQ(list->Item(1).data, extra);
    Step();
    EXPECT_FLOAT_EQ(list->Item(2).localPos, 151.0f);
    list->ScrollTo(std::make_shared<Row>(Row{1}));  // not in the list
    EXPECT_FALSE(list->AutoScroll());
    list->SetPositionTO(std::make_shared<Row>(Row{1}));
    EXPECT_FLOAT_EQ(list->Position(), 0.0f);
}

TEST_F(RecycleListTest, NothingHappensWithoutItemsOrHandler) {
    Step(2);
    EXPECT_TRUE(list->GetAllView().empty());
    list->Init(nullptr);
    Fill(5, 99);
    Step(2);
    EXPECT_TRUE(list->GetAllView().empty());
}

// Scrolls through 10 000 items of varying height and records how many views exist at once.
TEST_F(RecycleListTest, LiveViewsStayBoundedByWhatFitsWhileScrollingThroughTenThousandItems) {
    constexpr float kMinHeight = 40;
    // Heights from 40 to 120, with a run of 20 of the smallest in every hundred (the most that fit).
    for (int i = 0; i < 10000; ++i) {
        const float height = i % 100 < 20 ? kMinHeight : kMinHeight + static_cast<float>((i * 37) % 81);
        data.push_back(std::make_shared<Row>(Row{height}));
    }
    list->AppendData(data);
    Step();
    std::size_t maxLive = 0;
    int frames = 0;
    while (!list->Item(9999).rectTf && frames < 20000) {
        list->SetPosition(list->Position() + 150);
        Step();
        ++frames;
        maxLive = std::max(maxLive, list->GetAllView().size());
    }
    ASSERT_TRUE(list->Item(9999).rectTf) << "the end was never reached";
    // At most the items that fit in 300 units at the smallest height, plus one cut at each edge.
    const auto bound = static_cast<std::size_t>(300 / (kMinHeight + 1)) + 2;
    EXPECT_LE(maxLive, bound);
    EXPECT_LE(list->CreatedViewCount(), static_cast<int>(bound) + 1);
    RecordProperty("max_live_views", static_cast<int>(maxLive));
    RecordProperty("views_made", list->CreatedViewCount());
    std::printf("10000 items: at most %zu live views, %d views made, %d frames\n", maxLive, list->CreatedViewCount(), frames);
}

}  // namespace
}  // namespace Quillon
