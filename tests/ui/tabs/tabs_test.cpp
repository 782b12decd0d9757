/*
 * Drives a tab bar, a sliding page view and a tab icon inside a canvas fixture. The bar tests
 * click at screen positions and follow each click from the button to the gate given to Init, then
 * on to the index, the highlight images and the change event. The page and icon tests start a
 * change and then call Step with fixed frame times, because the movement advances frame by frame.
 * Each SetUp fills in the component fields while the object returned by Build is alive, so
 * start-up code finds them set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/ui/CanvasFixture.h"
#include "ui/tabs/MainTabUnit.h"
#include "ui/tabs/TabbarController.h"
#include "ui/tabs/Tabview.h"

namespace Quillon {
namespace {

// Three buttons 100 wide in a row along the bottom of the screen, each with a background image.
struct TabbarTest : ::testing::Test {
    LcTest::CanvasFixture ui;
    // Owned by the scene. Once a test destroys the bar this pointer dangles and must not be
    // followed.
    TabbarController* bar = nullptr;
    std::vector<Engine::Image*> backgrounds;
    std::vector<int> clicked;
    int changed = 0;

    void SetUp() override {
        // Kept until SetUp returns, so the bar starts up after tabButtons is filled, not inside
        // AddComponent while the list is still empty.
        auto build = ui.scene.Build();
        auto& canvas = ui.MakeCanvas("canvas");
        auto& barRect = ui.MakeRect("bar", canvas, {0, 0}, {300, 100});
        bar = &barRect.gameObject().AddComponent<TabbarController>();
        for (int i = 0; i < 3; ++i) {
            auto& image = ui.MakeImage("tab", barRect, {100.0f * static_cast<float>(i), 0}, {100, 100});
            auto& button = image.gameObject().AddComponent<Engine::Button>();
            auto& bg = ui.MakeImage("bg", image, {0, 0}, {100, 10});
            // Takes the background out of raycasts, so a click over it goes to the tab image that
            // carries the button.
            bg.SetRaycastTarget(false);
            // Highlights tab 0 to agree with the bar's starting index of 0; the tests where
            // nothing may change rely on this state.
            bg.SetEnabled(i == 0);
            backgrounds.push_back(&bg);
            bar->tabButtons.push_back({&button, &bg});
        }
        bar->TabButtonClicked = [this](int i) { clicked.push_back(i); };
        // The event carries no index, so it is just counted and the tests read CurrentIndex
        // separately.
        bar->TabIndexChanged.Subscribe([this] { ++changed; });
    }

    // Aims at the middle of a button: tab 2 covers x from 200 to 300, so its click lands at (250,
    // 50).
    void ClickTab(int i) { ui.Click({100.0f * static_cast<float>(i) + 50, 50}); }
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (auto* bg : backgrounds) shown.push_back(bg->Enabled());
        return shown;
    }
};

// Init is not called, so there is no gate to accept a change. The clicks still arrive in order, 2
// then 1, while index, highlight and event count stay as SetUp left them.
TEST_F(TabbarTest, WithoutAGateClicksOnlyReachTabButtonClicked) {
    ClickTab(2);
    ClickTab(1);
    EXPECT_EQ(clicked, (std::vector<int>{2, 1}));
    EXPECT_EQ(bar->CurrentIndex(), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

// A refusal has to come before any state is written. The click callback does not depend on the
// gate's answer, so it still records the 1.
TEST_F(TabbarTest, AGateThatRefusesChangesNothing) {
    std::vector<int> asked;
    bar->Init([&](int i) { asked.push_back(i); return false; });
    ClickTab(1);
    EXPECT_EQ(asked, (std::vector<int>{1}));
    EXPECT_EQ(bar->CurrentIndex(), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(clicked, (std::vector<int>{1}));
}

TEST_F(TabbarTest, AnAcceptedClickHighlightsOnlyTheClickedButton) {
    std::vector<int> asked;
    // The gate holds a reference to a local of this test while the bar lives on in the fixture, so
    // clicks must not come after the test body ends.
    bar->Init([&](int i) { asked.push_back(i); return true; });
    ClickTab(2);
    EXPECT_EQ(bar->CurrentIndex(), 2);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    ClickTab(2);  // the current tab: the gate is not even asked
    EXPECT_EQ(asked, (std::vector<int>{2}));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(clicked, (std::vector<int>{2, 2}));
}

// The gate and the click callback may each replace themselves (a one-time tutorial gate handing
// over to the normal one); the closure that runs finishes on what it captured.
TEST_F(TabbarTest, TheGateAndTheClickCallbackMayReplaceThemselvesWhileTheyRun) {
    const std::string tag(64, 'g');  // on the heap: a freed closure is noticed
    std::vector<std::string> log;
    bar->Init([this, &log, tag](int i) {
        // Replaces the stored gate from inside its own call. The lines below still read i, log and
        // tag from the outer closure, so the bar has to keep that closure alive until it returns.
        bar->Init([&log](int j) {
            log.push_back("gate " + std::to_string(j));
            return true;
        });
        log.push_back("first gate " + std::to_string(i) + " " + std::to_string(tag.size()));
        return true;
    });
    bar->TabButtonClicked = [this, &log, tag](int i) {
        // The same demand for a plain assignment: the running callback overwrites the member it
        // was called from and then still reads tag.
        bar->TabButtonClicked = [&log](int j) { log.push_back("click " + std::to_string(j)); };
        log.push_back("first click " + std::to_string(i) + " " + std::to_string(tag.size()));
    };
    ClickTab(1);
    ClickTab(2);
    // For each click the gate runs before the click callback, and a replacement takes effect from
    // the next click. The 64 is the length of tag, read after its closure was replaced.
    EXPECT_EQ(log, (std::vector<std::string>{"first gate 1 64", "first click 1 64", "gate 2", "click 2"}));
    EXPECT_EQ(bar->CurrentIndex(), 2);
    EXPECT_EQ(changed, 2);
}

TEST_F(TabbarTest, ButtonsOutlivingTheBarNoLongerReachIt) {
    bar->Init([](int) { return true; });
    // The bar goes while its buttons stay, so the next click reaches a button whose listener must
    // already be detached.
    ui.scene.DestroyImmediate(bar);
    ClickTab(1);  // must not touch the destroyed bar
    EXPECT_TRUE(clicked.empty());
}

// Three pages 400 wide inside a view 400 wide.
struct TabviewTest : ::testing::Test {
    LcTest::CanvasFixture ui;
    Tabview* view = nullptr;
    std::vector<Engine::RectTransform*> pages;

    void SetUp() override {
        auto build = ui.scene.Build();
        auto& canvas = ui.MakeCanvas("canvas");
        auto& viewRect = ui.MakeRect("view", canvas, {0, 0}, {400, 300});
        view = &viewRect.gameObject().AddComponent<Tabview>();
        for (int i = 0; i < 3; ++i) {
            // Page 0 starts in view and the others one width to the right. The unusual y of 7 lets
            // a test see that a slide changes x alone.
            auto& page = ui.MakeRect("page", viewRect, {i == 0 ? 0.0f : 400.0f, 7}, {400, 300});
            pages.push_back(&page);
            view->rectTransforms.emplace_back(&page);
        }
    }
    float X(int page) const { return pages[static_cast<std::size_t>(page)]->AnchoredPosition().x; }
};

// Targets outside 0 to 2 are clamped: 7 becomes 2 and -3 becomes 0. Asking for the page already
// shown starts no animation.
TEST_F(TabviewTest, ChangeTabHoldsTheTargetWithinThePagesAndIgnoresTheCurrentOne) {
    view->ChangeTab(0);
    EXPECT_FALSE(view->AnimatonIsRunning());
    view->ChangeTab(7);
    EXPECT_TRUE(view->AnimatonIsRunning());
    // Thirty frames are ample: the next test counts six for one change, namely four moves, one to
    // settle and one to finish.
    for (int i = 0; i < 30; ++i) ui.scene.Step(0.05);
    EXPECT_EQ(view->CurrentTab(), 2);
    EXPECT_FALSE(view->AnimatonIsRunning());
    EXPECT_FLOAT_EQ(X(2), 0.0f);
    EXPECT_FLOAT_EQ(X(0), -400.0f);
    view->ChangeTab(-3);
    for (int i = 0; i < 30; ++i) ui.scene.Step(0.05);
    EXPECT_EQ(view->CurrentTab(), 0);
    EXPECT_FLOAT_EQ(X(0), 0.0f);
    EXPECT_FLOAT_EQ(X(2), 400.0f);  // to a lower page: both slid right
}

TEST_F(TabviewTest, APageChangeSlidesInFourQuarterSteps) {
    view->ChangeTab(1);
    // At once: the old page in front at 0, the new one behind at +W, each keeping its y.
    EXPECT_FLOAT_EQ(X(0), 0.0f);
    EXPECT_FLOAT_EQ(X(1), 400.0f);
    // Sibling order decides what is drawn on top: index 0 lies behind the others, and 2, the last
    // of three, in front.
    EXPECT_EQ(pages[1]->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(pages[0]->transform().GetSiblingIndex(), 2);
    EXPECT_FLOAT_EQ(pages[1]->AnchoredPosition().y, 7.0f);

    // The wait after the set-up ends with the next frame; each of the next four frames moves a quarter.
    const std::vector<float> expectedOld = {-100, -200, -300, -400};
    const std::vector<float> expectedNew = {300, 200, 100, 0};
    for (std::size_t i = 0; i < expectedOld.size(); ++i) {
        ui.scene.Step(0.05);
        EXPECT_NEAR(X(0), expectedOld[i], 1e-3) << i;
        EXPECT_NEAR(X(1), expectedNew[i], 1e-3) << i;
        // Still the old tab, even in the fourth frame when the new page has arrived at 0; the
        // index follows in the settling frame.
        EXPECT_EQ(view->CurrentTab(), 0);
    }
    // The next frame settles it: exact places, the new page in front, the current tab set.
    ui.scene.Step(0.05);
    EXPECT_EQ(view->CurrentTab(), 1);
    EXPECT_FLOAT_EQ(X(0), -400.0f);
    EXPECT_FLOAT_EQ(X(1), 0.0f);
    EXPECT_EQ(pages[1]->transform().GetSiblingIndex(), 2);
    EXPECT_TRUE(view->AnimatonIsRunning());  // until the routine's last frame
    ui.scene.Step(0.05);
    EXPECT_FALSE(view->AnimatonIsRunning());
}

struct MainTabUnitTest : ::testing::Test {
    LcTest::CanvasFixture ui;
    MainTabUnit* unit = nullptr;
    Engine::Image* active = nullptr;
    Engine::Image* inactive = nullptr;
    Engine::RectTransform* container = nullptr;

    void SetUp() override {
        auto build = ui.scene.Build();
        auto& canvas = ui.MakeCanvas("canvas");
        auto& root = ui.MakeRect("unit", canvas, {0, 0}, {100, 100});
        unit = &root.gameObject().AddComponent<MainTabUnit>();
        // The scaled container is a child of the unit, and both icons hang under it, so they grow
        // together while the unit's own transform is not the one checked.
        container = &ui.MakeRect("container", root, {0, 0}, {100, 100});
        active = &ui.MakeImage("active", *container, {0, 0}, {100, 100});
        inactive = &ui.MakeImage("inactive", *container, {0, 0}, {100, 100});
        unit->imgContainer = &container->transform();
        unit->activeIcon = active;
        unit->inActiveIcon = inactive;
    }
};

TEST_F(MainTabUnitTest, ChangeStateImmediatelySwapsIconsAndScale) {
    unit->ChangeStateImmediately(true);
    EXPECT_TRUE(active->Enabled());
    EXPECT_FALSE(inactive->Enabled());
    // The z scale is written as 0 in both states, so the comparison covers the whole vector and
    // not just x and y.
    EXPECT_EQ(container->transform().LocalScale(), glm::vec3(1.2f, 1.2f, 0));
    unit->ChangeStateImmediately(false);
    EXPECT_FALSE(active->Enabled());
    EXPECT_TRUE(inactive->Enabled());
    EXPECT_EQ(container->transform().LocalScale(), glm::vec3(1, 1, 0));
}

TEST_F(MainTabUnitTest, ChangeStateScalesOverItsRunTimeOfGameTime) {
    unit->ChangeStateImmediately(false);
    // Runs one frame so that the last frame's time is 0.05 when ChangeState takes its first step.
    ui.scene.Step(0.05);
    unit->ChangeState(true, 0.25f);
    // Icons at once; the first step runs inside the call with the last frame's time.
    EXPECT_TRUE(active->Enabled());
    // 0.05 of 0.25 s is a fifth of the way from 1 to 1.2, which gives 1 + 0.2 * 0.2 = 1.04.
    EXPECT_NEAR(container->transform().LocalScale().x, 1.04f, 1e-5);
    ui.scene.Step(0.05);
    ui.scene.Step(0.05);
    // Three steps so far, the one inside the call included: 0.15 / 0.25 = 0.6, so 1 + 0.6 * 0.2 =
    // 1.12.
    EXPECT_NEAR(container->transform().LocalScale().x, 1.12f, 1e-5);
    EXPECT_FLOAT_EQ(container->transform().LocalScale().z, 0.0f);
    ui.scene.Step(0.05);
    ui.scene.Step(0.05);
    EXPECT_NEAR(container->transform().LocalScale().x, 1.2f, 1e-5);
    ui.scene.Step(0.05);
    EXPECT_FLOAT_EQ(container->transform().LocalScale().x, 1.2f);

    ui.scene.GetTime().SetTimeScale(0);
    // A paused frame must come first: ChangeState steps at once with the last frame's time, and
    // the 0.05 from before the pause would already shrink the icon.
    ui.scene.Step(0.05);
    unit->ChangeState(false, 0.25f);
    for (int i = 0; i < 5; ++i) ui.scene.Step(0.05);
    EXPECT_FLOAT_EQ(container->transform().LocalScale().x, 1.2f);  // game time stands still
}

TEST_F(MainTabUnitTest, ANewChangeReplacesTheRunningOneFromWhereItIs) {
    ui.scene.Step(0.05);
    unit->ChangeState(true, 0.5f);
    ui.scene.Step(0.05);
    // Two steps of 0.05 out of 0.5 s make a fifth of the way, so this is about 1.04.
    const float midway = container->transform().LocalScale().x;
    // Starts from about 1.04 and covers half the way to 1 inside the call, since 0.05 / 0.1 = 0.5.
    // That puts the scale near 1.02, below midway.
    unit->ChangeState(false, 0.1f);
    EXPECT_FALSE(active->Enabled());
    EXPECT_LT(container->transform().LocalScale().x, midway);
    // Long enough for the 0.1 s change to finish. The replaced one had most of its 0.5 s left and
    // would show here as a scale above 1 if it were still running.
    for (int i = 0; i < 4; ++i) ui.scene.Step(0.05);
    EXPECT_FLOAT_EQ(container->transform().LocalScale().x, 1.0f);  // not pulled back up by the old one
}

TEST_F(MainTabUnitTest, DoesNothingWhileSwitchedOffOrWithoutRunTime) {
    unit->gameObject().SetActive(false);
    // On an inactive object the call leaves the scale alone; it is not made up for when the object
    // is switched on again.
    unit->ChangeState(true, 0.25f);
    EXPECT_FLOAT_EQ(container->transform().LocalScale().x, 1.0f);
    unit->gameObject().SetActive(true);
    // With a run time of 0 there is nothing to spread over frames, so the scale is at its target
    // when the call returns.
    unit->ChangeState(true, 0.0f);
    EXPECT_FLOAT_EQ(container->transform().LocalScale().x, 1.2f);
}

}  // namespace
}  // namespace Quillon
