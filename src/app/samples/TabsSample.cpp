// "tabs": a screen of three pages under a tab bar. A click on a tab asks the screen, which refuses
// while a page is still sliding; an accepted change slides the pages and grows the chosen tab.
#include <algorithm>
#include <string>
#include <vector>

#include "app/samples/SampleBuilders.h"
#include "app/samples/SampleKit.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/tabs/MainTabUnit.h"
#include "ui/tabs/TabbarController.h"
#include "ui/tabs/Tabview.h"

namespace Lodgecraft::App::Samples {
namespace {

constexpr int kPages = 3;
constexpr float kTabWidth = 1280.0f / kPages;
constexpr float kBarHeight = 120;

// The owner of the tab bar and the pages: its gate keeps clicks from overlapping a slide.
class TabsScreen : public Engine::Component {
public:
    Engine::Ref<Quillon::TabbarController> bar;
    Engine::Ref<Quillon::Tabview> pages;
    std::vector<Engine::Ref<Quillon::MainTabUnit>> units;

    std::vector<int> shown;  // every page the view settled on
    int refused = 0;
    int clicks = 0;

    void Awake() override {
        if (!bar) return;
        // The gate answers true only when the pages exist and are at rest. A missing view
        // therefore counts as a refusal too.
        bar->Init([this](int) {
            const bool free = pages && !pages->AnimatonIsRunning();
            if (!free) ++refused;
            return free;
        });
        // Clicks are counted apart from changes: the check expects all six, including the repeated
        // one and the refused one.
        bar->TabButtonClicked = [this](int) { ++clicks; };
        barToken = bar->TabIndexChanged.Subscribe([this] { OnTabChanged(); });
    }
    // Gives the units their first look without animation: tab 0 chosen and the others not,
    // matching the page and the highlight the builder shows first.
    void Start() override {
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (auto* unit = units[i].Get()) unit->ChangeStateImmediately(static_cast<int>(i) == 0);
        }
    }
    // The subscribed lambda holds `this`, so it has to be removed before the component goes. The
    // bar may already be gone by then.
    void OnDestroy() override {
        if (bar) bar->TabIndexChanged.Unsubscribe(barToken);
    }
    // Records a page only at rest and only when it differs from the last entry, so a page held for
    // many frames is listed once and a slide under way adds nothing.
    void LateUpdate() override {
        if (!pages || pages->AnimatonIsRunning()) return;
        if (shown.empty() || shown.back() != pages->CurrentTab()) shown.push_back(pages->CurrentTab());
    }

private:
    // Runs from the bar's own event, so it uses bar without a null test and relies on CurrentIndex
    // already giving the new tab. The units are all told their state, which also resets the tab
    // left behind.
    void OnTabChanged() {
        const int index = bar->CurrentIndex();
        if (pages) pages->ChangeTab(index);
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (auto* unit = units[i].Get()) unit->ChangeState(static_cast<int>(i) == index, 0.15f);
        }
    }

    Engine::Event<>::Token barToken = 0;
};

// The middle of a tab in the canvas's reference units: tab 1 gives x = 426.67 × 1.5 = 640 and y =
// 60. These equal pixels on a 1280 × 720 screen.
glm::vec2 TabCentre(int index) { return {kTabWidth * (static_cast<float>(index) + 0.5f), kBarHeight * 0.5f}; }

}  // namespace

SampleCheck BuildTabsSample(SampleStage& stage) {
    Engine::Scene& scene = stage.scene;
    TabsScreen* screen = nullptr;
    {
        // Awake connects nothing while bar is unset, and bar is assigned only at the end of this
        // block, so the whole screen is put together inside one build scope.
        auto build = scene.Build();
        auto& canvas = SampleKit::Canvas(scene, "TabsCanvas");
        auto& root = SampleKit::Rect(scene, "Screen", canvas, {0, 0}, {1280, 720});
        screen = &root.gameObject().AddComponent<TabsScreen>();

        // Pages above the bar.
        auto& viewRect = SampleKit::Rect(scene, "Pages", root, {0, kBarHeight}, {1280, 720 - kBarHeight});
        auto& view = viewRect.gameObject().AddComponent<Quillon::Tabview>();
        view.snappingTime = 0.25f;
        const char* titles[kPages] = {"Rooms", "Staff", "Upgrades"};
        const glm::vec4 colours[kPages] = {{0.95f, 0.90f, 0.80f, 1}, {0.82f, 0.92f, 0.86f, 1}, {0.84f, 0.86f, 0.96f, 1}};
        for (int i = 0; i < kPages; ++i) {
            // Page 0 fills the view while the others wait 1280 units to the right, outside it.
            // Pages, buttons and units are appended in the same order, so one index addresses all
            // three lists.
            auto& page = SampleKit::Image(scene, titles[i], viewRect, {i == 0 ? 0.0f : 1280.0f, 0}, {1280, 720 - kBarHeight},
                                          colours[i]);
            SampleKit::Label(scene, page, titles[i], 48);
            view.rectTransforms.emplace_back(page.GetComponent<Engine::RectTransform>());
        }

        // The bar: a button per page with its highlight and its two icons.
        auto& barRect = SampleKit::Rect(scene, "TabBar", root, {0, 0}, {1280, kBarHeight});
        auto& bar = barRect.gameObject().AddComponent<Quillon::TabbarController>();
        for (int i = 0; i < kPages; ++i) {
            auto& button = SampleKit::Image(scene, std::string("Tab") + titles[i], barRect, {kTabWidth * static_cast<float>(i), 0},
                                            {kTabWidth, kBarHeight}, {0.25f, 0.27f, 0.32f, 1});
            auto& click = button.gameObject().AddComponent<Engine::Button>();
            auto& bg = SampleKit::Image(scene, "Highlight", button, {0, kBarHeight - 8}, {kTabWidth, 8}, {1.0f, 0.78f, 0.25f, 1});
            // The highlight and the icons lie over the button; taking them out of raycasts lets a
            // click land on the button's own image.
            bg.SetRaycastTarget(false);
            bg.SetEnabled(i == 0);
            auto& container = SampleKit::Rect(scene, "Icon", button, {kTabWidth * 0.5f - 32, 28}, {64, 64});
            // With the pivot in the middle, the anchored position names the centre: 28 + 32 = 60
            // keeps the box where it was placed, and scaling it grows it evenly on all sides.
            container.SetPivot({0.5f, 0.5f});
            container.SetAnchoredPosition({kTabWidth * 0.5f, 60});
            auto& active = SampleKit::Image(scene, "Active", container, {0, 0}, {64, 64}, {1.0f, 0.78f, 0.25f, 1}, "circle");
            auto& inactive = SampleKit::Image(scene, "Inactive", container, {0, 0}, {64, 64}, {0.6f, 0.62f, 0.66f, 1}, "ring");
            active.SetRaycastTarget(false);
            inactive.SetRaycastTarget(false);
            auto& unit = button.gameObject().AddComponent<Quillon::MainTabUnit>();
            unit.imgContainer = &container.transform();
            unit.activeIcon = &active;
            unit.inActiveIcon = &inactive;
            bar.tabButtons.push_back({&click, &bg});
            screen->units.emplace_back(&unit);
        }
        screen->bar = &bar;
        screen->pages = &view;
    }

    // Clicks: to page 2, to 3, 3 again (nothing to change), back to 1, then two quick ones of which
    // the second lands while the page still slides and is refused.
    const auto click = [&](double at, int tab) { stage.script.Press(at, TabCentre(tab)).Release(at + 0.05); };
    click(1.0, 1);
    click(2.0, 2);
    click(2.6, 2);
    click(3.5, 0);
    click(5.0, 1);
    // The slide started by the click at 5.0 takes 0.25 s, so this press at 5.12 and its release at
    // 5.17 both fall inside it.
    click(5.12, 2);

    // The check outlives this function, so it holds a Ref, through which it can tell that the
    // screen is gone.
    Engine::Ref<TabsScreen> ref = screen;
    return [ref](float seconds) -> std::string {
        const TabsScreen* s = ref.Get();
        if (!s || !s->bar || !s->pages) return "the tabbed screen is gone";
        const std::vector<int> expected = {0, 1, 2, 0, 1};
        std::vector<int> due;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const float by[] = {0.0f, 1.5f, 2.5f, 4.0f, 5.6f};
            // Only pages due by the time run are demanded: after 3.0 s these are {0, 1, 2}. The
            // limits leave room for the slide, as 1.5 does for the click at 1.0.
            if (seconds >= by[i]) due.push_back(expected[i]);
        }
        // The sizes are compared first because std::equal would read past the end of a shorter
        // list. Only the due pages are compared, so a later page already shown does not fail a run
        // that stops early.
        if (s->shown.size() < due.size() || !std::equal(due.begin(), due.end(), s->shown.begin())) {
            std::string got;
            for (int t : s->shown) got += std::to_string(t + 1) + " ";
            return "the pages shown were " + got + "instead of the clicked ones";
        }
        if (seconds >= 5.6f && s->refused != 1) return "the click during a slide was not refused by the gate";
        if (seconds >= 5.6f && s->clicks != 6) return "not every click reached the tab bar";
        if (seconds >= 5.6f && s->bar->CurrentIndex() != s->pages->CurrentTab()) return "the bar and the pages disagree";
        std::string pages;
        for (int t : s->shown) pages += (pages.empty() ? "" : " > ") + std::to_string(t + 1);
        Engine::Log::Info("tabs: {} clicks, pages shown {}, {} click(s) refused during a slide", s->clicks, pages, s->refused);
        return {};
    };
}

}  // namespace Lodgecraft::App::Samples
