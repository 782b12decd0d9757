/*
 * Checks a component that passes visibility calls on to the controllers found on a list of
 * objects, in list order, and hands out the events of the first one. FakeController writes its
 * object's name and the call into a shared log, so order is compared as text, and it returns its
 * own event members, so their source is compared by address. Entries without a controller are
 * dropped at start-up and skipped if they are added later. A list that leads back to the composing
 * component must end in a message and not in endless recursion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "ui/visibility/ComposeCanvasElementVisibilityController.h"
#include "ui/visibility/IUIVisibilityController.h"

using namespace Engine;
using Quillon::ComposeCanvasElementVisibilityController;
using Quillon::IUIVisibilityController;
using Quillon::SubscriptionEvent;

namespace {

using Calls = std::vector<std::string>;

// Records the calls it gets.
class FakeController : public Component, public IUIVisibilityController {
public:
    // Not owned, and has to be set before the first call arrives, because Say writes through it
    // without a check.
    Calls* calls = nullptr;
    // Four separate members, so a getter that returned the wrong event would show up as a
    // different address.
    SubscriptionEvent startShow, endShow, startHide, endHide;
    // Puts the object's name in front, so a Show on object a is logged as "a.Show" and several
    // fakes can share one log.
    void Say(const char* what) { calls->push_back(name() + "." + what); }
    void Show() override { Say("Show"); }
    void Hide() override { Say("Hide"); }
    void ShowImmediately() override { Say("ShowImmediately"); }
    void HideImmediately() override { Say("HideImmediately"); }
    SubscriptionEvent& GetOnStartShowEvent() override { return startShow; }
    SubscriptionEvent& GetOnEndShowEvent() override { return endShow; }
    SubscriptionEvent& GetOnStartHideEvent() override { return startHide; }
    SubscriptionEvent& GetOnEndHideEvent() override { return endHide; }
};

}  // namespace

TEST(ComposeCanvasElementVisibilityController, AnEmptyListForwardsNothingAndItsEventsAreNeverRaised) {
    Scene scene;
    auto& compose = scene.CreateGameObject("panels").AddComponent<ComposeCanvasElementVisibilityController>();
    compose.Show();
    // Begins after Show, so the count below covers just the event getters.
    LogCapture capture;
    SubscriptionEvent& e = compose.GetOnEndShowEvent();
    EXPECT_TRUE(capture.Contains("no visibility controller on its first listed object"));
    compose.GetOnStartHideEvent();
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);  // said once
    EXPECT_EQ(&e, &compose.GetOnStartShowEvent());
}

TEST(ComposeCanvasElementVisibilityController, ForwardsEveryCallInListOrderAndSkipsObjectsWithout) {
    Scene scene;
    Calls calls;
    LogCapture capture;
    ComposeCanvasElementVisibilityController* compose = nullptr;
    FakeController* first = nullptr;
    GameObject* later = nullptr;
    {
        // Start-up waits for the closing brace of this block, when the list is complete. The
        // clean-up of the list has therefore happened by the checks that follow.
        auto build = scene.Build();
        auto& a = scene.CreateGameObject("a");
        first = &a.AddComponent<FakeController>();
        first->calls = &calls;
        auto& plain = scene.CreateGameObject("plain");
        auto& b = scene.CreateGameObject("b");
        b.AddComponent<FakeController>().calls = &calls;
        later = &scene.CreateGameObject("later");
        compose = &scene.CreateGameObject("panels").AddComponent<ComposeCanvasElementVisibilityController>();
        // Lists b before a although a was created first, so the expected log can come from list
        // order alone. The plain object and the null entry are there to be dropped, which leaves 2
        // of 4.
        compose->visibilityControllers = {&b, &plain, &a, nullptr};
    }
    // Objects without a controller are dropped when it is created, as the editor would.
    EXPECT_TRUE(capture.Contains("'plain' without a visibility controller"));
    EXPECT_EQ(compose->visibilityControllers.size(), 2u);

    compose->Show();
    compose->HideImmediately();
    // Show reaches both controllers before HideImmediately begins, and b comes first each time.
    EXPECT_EQ(calls, (Calls{"b.Show", "a.Show", "b.HideImmediately", "a.HideImmediately"}));

    // An object whose controller arrives later still gets skipped while it has none.
    calls.clear();
    // Added after the start-up clean-up, so the object stays in the list and the forwarding call
    // itself has to pass over it.
    compose->visibilityControllers.push_back(later);
    compose->Hide();
    EXPECT_EQ(calls, (Calls{"b.Hide", "a.Hide"}));

    // The events are the first listed controller's.
    compose->visibilityControllers = {&first->gameObject()};
    EXPECT_EQ(&compose->GetOnEndHideEvent(), &first->endHide);
    EXPECT_EQ(&compose->GetOnStartShowEvent(), &first->startShow);
}

TEST(ComposeCanvasElementVisibilityController, AListThatLeadsBackToItselfIsRefusedNotFollowedForever) {
    Scene scene;
    Calls calls;
    auto& a = scene.CreateGameObject("a");
    auto& b = scene.CreateGameObject("b");
    auto& composeA = a.AddComponent<ComposeCanvasElementVisibilityController>();
    auto& composeB = b.AddComponent<ComposeCanvasElementVisibilityController>();
    // The lists are filled after start-up, a to b and b to a, so the loop is met during the call:
    // Show on a goes to b, which would call a again without end.
    composeA.visibilityControllers = {&b};
    composeB.visibilityControllers = {&a};
    LogCapture capture;
    composeA.Show();
    EXPECT_TRUE(capture.Contains("leads back to itself"));
    // Finding the first controller's event follows the same loop, so the getter needs its own way
    // to stop.
    composeA.GetOnEndShowEvent();  // returns, with a warning
    // Listing its own object is skipped: the first other controller there, if any, is used.
    auto& self = scene.CreateGameObject("self");
    // Added before the fake, so the composing component is the first controller on its own object.
    // The lookup must pass over it and go on to the fake, which logs one "self.Show".
    auto& own = self.AddComponent<ComposeCanvasElementVisibilityController>();
    self.AddComponent<FakeController>().calls = &calls;
    own.visibilityControllers = {&self};
    own.Show();
    EXPECT_EQ(calls, (Calls{"self.Show"}));
}
