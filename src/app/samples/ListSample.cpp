// "list": a recycling list of 10 000 rows of varying height (two kinds, with their own views) and
// an endless carousel. Sideways drags on the list are passed on to the carousel.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/samples/SampleBuilders.h"
#include "app/samples/SampleKit.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "ui/scroll/CentralSnapScrollView.h"
#include "ui/scroll/RecycleListView.h"

namespace Lodgecraft::App::Samples {
namespace {

constexpr int kRows = 10000;
// The check returned by BuildListSample also uses this height to work out how many views may be
// alive, so the list's size and the limit change together.
constexpr float kListHeight = 600;
constexpr float kRowWidth = 560;
// Lower end of the entry heights made in Awake. The check divides by it to get its limit on live
// views, so any row made lower than this would let more views fit than the limit allows.
constexpr float kSmallestRow = 40;
// Serves both as the width of a card and as the carousel's spacing. The final check divides the
// carousel's position by it to count in whole slots.
constexpr float kSpacing = 150;

// The payload behind each RecycleListView::Data handle. GetTemplate and UpdateView cast the
// handle's pointer straight back to Row with no check of the type, so only Rows may be appended to
// this list.
struct Row {
    int index;
    float height;
    bool header;
};

// Owns the list's rows and views: a header every 25 rows, entries of varying height in between.
// Keys: J jumps to the middle of the list, K scrolls from there to 30 rows further on.
class ListScreen : public Engine::Component, public Quillon::RecycleListView::IHandler {
public:
    Engine::Ref<Quillon::RecycleListView> list;
    Engine::Ref<Quillon::CentralSnapScrollView> carousel;
    const Engine::Input* input = nullptr;
    // Holds the same handles that are given to the list, so that Update can name a jump target by
    // its handle. The order is the row index: rows[i] has index i.
    std::vector<Quillon::RecycleListView::Data> rows;

    // The two peaks below are raised in LateUpdate and never reset, so a single frame with too
    // many views still fails the check later on.
    std::size_t maxLiveViews = 0;
    float furthest = 0;
    int centreChanges = 0;
    bool jumped = false;
    bool scrolledTo = false;

    // The height of 60 here has to agree with the 60 that Awake stores in a header's Row. The
    // label is a child of the header, which is why UpdateView looks for it with
    // GetComponentInChildren.
    Engine::Prefab header{"Header", [](Engine::Scene& scene) -> Engine::GameObject& {
                              auto& go = scene.CreateGameObject("Header");
                              auto& rect = go.AddComponent<Engine::RectTransform>();
                              rect.SetSizeDelta({kRowWidth, 60});
                              go.AddComponent<Engine::Image>().SetColor({0.25f, 0.27f, 0.32f, 1});
                              SampleKit::Label(scene, rect, "", 28).SetColor({1, 1, 1, 1});
                              return go;
                          }};
    Engine::Prefab entry{"Entry", [](Engine::Scene& scene) -> Engine::GameObject& {
                             // A column that sizes itself to its one row, whose preferred height the
                             // handler sets: the list measures it after the layout.
                             auto& go = scene.CreateGameObject("Entry");
                             auto& rect = go.AddComponent<Engine::RectTransform>();
                             rect.SetSizeDelta({kRowWidth, 10});
                             go.AddComponent<Engine::Image>().SetColor({0.97f, 0.96f, 0.93f, 1});
                             auto& column = go.AddComponent<Engine::VerticalLayoutGroup>();
                             column.SetChildControlHeight(true);
                             column.SetChildControlWidth(true);
                             column.SetChildForceExpandWidth(true);
                             go.AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(Engine::FitMode::PreferredSize);
                             // The row must stay the entry's first child: UpdateView takes child 0
                             // and expects both the LayoutElement and the Text on it.
                             auto& row = scene.CreateGameObject("Row", &go.transform());
                             row.AddComponent<Engine::RectTransform>().SetSizeDelta({kRowWidth, 10});
                             row.AddComponent<Engine::LayoutElement>();
                             row.AddComponent<Engine::Text>().SetFontSize(20);
                             return go;
                         }};

    void Awake() override {
        rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            const bool isHeader = i % 25 == 0;
            // Entry heights run from 40 to 120, since the remainder lies between 0 and 80. Row 1
            // gives 40 + 37 = 77, row 2 gives 40 + 74 = 114, and row 3 wraps round, 111 % 81 = 30,
            // to give 70. The heights are the same in each run.
            const float height = isHeader ? 60.0f : kSmallestRow + static_cast<float>((i * 37) % 81);
            rows.push_back(std::make_shared<Row>(Row{i, height, isHeader}));
        }
        // The list gets its handler before its rows, and then all the rows in one batch.
        if (list) {
            list->Init(this);
            list->AppendData(rows);
        }
        if (carousel) carousel->OnIndexChanged.Subscribe([this] { ++centreChanges; });
    }

    // Returns the address of one of the two member prefabs, so the pointer stays good for as long
    // as this component lives.
    const Engine::Prefab* GetTemplate(const Quillon::RecycleListView::Data& data) override {
        return static_cast<const Row*>(data.get())->header ? &header : &entry;
    }
    // A view is reused for one row after another, so whatever depends on the row has to be written
    // again here; a value left out would still show the previous row's.
    void UpdateView(const Quillon::RecycleListView::Data& data, Engine::RectTransform& holder) override {
        const Row& row = *static_cast<const Row*>(data.get());
        // Only x is set, to half of the 20 units by which the list is wider than a row. The y that
        // the holder already has is kept.
        holder.SetAnchoredPosition({10, holder.AnchoredPosition().y});
        if (row.header) {
            if (auto* label = holder.gameObject().GetComponentInChildren<Engine::Text>()) {
                // The index counts from 0 and the text from 1: the header at index 25 reads "Rows
                // 26 to 50", and the last one, at 9975, "Rows 9976 to 10000".
                label->SetText("Rows " + std::to_string(row.index + 1) + " to " + std::to_string(row.index + 25));
            }
            return;
        }
        Engine::Transform* child = holder.transform().ChildCount() > 0 ? holder.transform().GetChild(0) : nullptr;
        if (!child) return;
        // The height is not set on the holder itself. The preferred height goes to the child, and
        // the entry's column and size fitter turn it into the entry's own height at the next
        // layout.
        if (auto* element = child->gameObject().GetComponent<Engine::LayoutElement>()) element->SetPreferredHeight(row.height);
        if (auto* label = child->gameObject().GetComponent<Engine::Text>()) {
            label->SetText("Row " + std::to_string(row.index + 1) + " (" + std::to_string(static_cast<int>(row.height)) + " high)");
        }
    }

    void Update() override {
        if (!list || !input) return;
        if (input->GetKeyDown(Engine::KeyCode::J)) {
            // Row 5000 is a multiple of 25 and therefore a header; the scroll below goes to row
            // 5030, an entry.
            list->SetPositionTO(rows[kRows / 2]);
            jumped = true;
        }
        if (input->GetKeyDown(Engine::KeyCode::K)) {
            list->ScrollTo(rows[kRows / 2 + 30]);
            scrolledTo = true;
        }
    }
    void LateUpdate() override {
        if (!list) return;
        maxLiveViews = std::max(maxLiveViews, list->GetAllView().size());
        furthest = std::max(furthest, list->Position());
    }
};

}  // namespace

SampleCheck BuildListSample(SampleStage& stage) {
    Engine::Scene& scene = stage.scene;
    ListScreen* screen = nullptr;
    {
        // Awake reads the list and the carousel, which are assigned only after AddComponent has
        // returned. All the wiring therefore stays inside this scope, while the build is still
        // open.
        auto build = scene.Build();
        auto& canvas = SampleKit::Canvas(scene, "ListCanvas");
        SampleKit::Image(scene, "Backdrop", canvas, {0, 0}, {1280, 720}, {0.86f, 0.88f, 0.90f, 1}).SetRaycastTarget(false);

        auto& listImage = SampleKit::Image(scene, "List", canvas, {40, 60}, {kRowWidth + 20, kListHeight}, {1, 1, 1, 0.35f});
        auto& list = listImage.gameObject().AddComponent<Quillon::RecycleListView>();
        // These two bands of 20 are the 40 that the check adds to the list's height. Change them
        // together.
        list.topRecycleDelayOffset = 20;
        list.botRecycleDelayOffset = 20;

        auto& carouselRect = SampleKit::Rect(scene, "Carousel", canvas, {700, 260}, {540, 220});
        auto& carouselBack = carouselRect.gameObject().AddComponent<Engine::Image>();
        carouselBack.SetColor({1, 1, 1, 0.2f});
        const char* names[] = {"Single", "Double", "Family", "Suite", "Penthouse"};
        for (int i = 0; i < 5; ++i) {
            auto& card = SampleKit::Image(scene, names[i], carouselRect, {0, 20}, {kSpacing, 180},
                                          {0.3f + 0.12f * static_cast<float>(i), 0.55f, 0.75f - 0.1f * static_cast<float>(i), 1}, "rounded:12");
            // Replaces the corner pivot that SampleKit sets, so the card's position now refers to
            // the middle of its lower edge.
            card.GetComponent<Engine::RectTransform>()->SetPivot({0.5f, 0});
            SampleKit::Label(scene, card, names[i], 24).SetColor({1, 1, 1, 1});
        }
        auto& carousel = carouselRect.gameObject().AddComponent<Quillon::CentralSnapScrollView>();
        carousel.spacing = kSpacing;
        carousel.zeroSpacing = 40;

        list.emitDragEvents = true;  // sideways drags on the list move the carousel
        // The three phases go to the same carousel, so that it sees a passed-on drag begin, move
        // and end.
        list.beginDragHandler = &carousel;
        list.dragHandler = &carousel;
        list.endDragHandler = &carousel;

        screen = &listImage.gameObject().AddComponent<ListScreen>();
        screen->list = &list;
        screen->carousel = &carousel;
        screen->input = &stage.input;
    }

    // Times are seconds, and the check's deadlines follow them: the second flick ends at 1.95 and
    // is judged from 2.5, the jump at 3.0 from 3.2, and the last drag, let go at 7.35, from 8.5.
    // Move a gesture and its deadline together.
    Engine::ScriptedInputSource& script = stage.script;
    // Two flicks up the list, a jump to the middle and a short scroll from there.
    script.Press(0.5, {330, 200}).MoveTo(0.5, {330, 420}, 0.25).Release(0.8);
    script.Press(1.6, {330, 150}).MoveTo(1.6, {330, 550}, 0.3).Release(1.95);
    script.KeyDown(3.0, Engine::KeyCode::J).KeyUp(3.1, Engine::KeyCode::J);
    script.KeyDown(3.5, Engine::KeyCode::K).KeyUp(3.6, Engine::KeyCode::K);
    // A drag along the carousel, then a sideways drag over the list that the list passes on.
    script.Press(5.0, {990, 370}).MoveTo(5.0, {780, 370}, 0.3).Release(5.35);
    // Goes 240 units sideways and only 5 in height, so it is clearly a sideways drag.
    script.Press(7.0, {330, 300}).MoveTo(7.0, {90, 305}, 0.3).Release(7.35);

    // The check outlives this function, so it holds a Ref and reports a screen that has gone
    // instead of following a stale pointer. An empty string means that all is well so far; other
    // text is the reason for the failure.
    Engine::Ref<ListScreen> ref = screen;
    return [ref](float seconds) -> std::string {
        const ListScreen* s = ref.Get();
        if (!s || !s->list || !s->carousel) return "the list screen is gone";
        // What fits in the viewport and its two bands at the smallest height, plus a cut row at each end.
        const auto bound = static_cast<std::size_t>((kListHeight + 40) / (kSmallestRow + 1)) + 2;
        if (s->maxLiveViews > bound) {
            return "the list kept " + std::to_string(s->maxLiveViews) + " views alive; at most " + std::to_string(bound) + " fit";
        }
        if (seconds >= 0.2f && s->maxLiveViews == 0) return "the list made no views";
        if (seconds >= 2.5f && s->furthest < 300) return "the flicks did not scroll the list";
        if (seconds >= 3.2f && !s->jumped) return "the jump key was not seen";
        // Allows the first visible row to be up to five rows short of the target, so index 4995
        // passes and 4994 fails.
        if (seconds >= 3.2f && s->list->LastFirstItemInVP() < kRows / 2 - 5) return "the jump did not reach the middle";
        if (seconds >= 6.0f && s->list->AutoScroll()) return "the scroll to a row did not end";
        if (seconds >= 6.0f && s->centreChanges == 0) return "dragging the carousel did not change its centre";
        if (seconds >= 8.5f) {
            if (s->centreChanges < 2) return "the sideways drag on the list did not reach the carousel";
            // Position counted in slots: 300 / 150 = 2 is at rest on a card, while 310 / 150 =
            // 2.07 is caught between two. The tolerance of 0.001 slot is 0.15 units.
            const float slot = s->carousel->position / kSpacing;
            if (s->carousel->IsMoving() || std::abs(slot - std::round(slot)) > 1e-3f) return "the carousel did not snap";
        }
        Engine::Log::Info("list: {} rows, at most {} live views ({} made), scrolled to {:.0f}; the carousel's centre changed {} "
                          "time(s) and rests on element {}",
                          s->list->ItemCount(), s->maxLiveViews, s->list->CreatedViewCount(), s->furthest, s->centreChanges,
                          s->carousel->CurrentCentralIndex() + 1);
        return {};
    };
}

}  // namespace Lodgecraft::App::Samples
