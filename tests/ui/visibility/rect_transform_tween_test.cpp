/*
 * Checks a component that slides a RectTransform in a straight line between a hidden and a shown
 * place over game time. Panel builds one object hidden 300 below its shown place and logs the
 * start and end notifications in order. Show and Hide set the direction and Step moves the panel,
 * so a slide can be turned round on the way. The immediate forms place the panel inside the call,
 * stop a running slide and raise nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "ui/visibility/RectTransformTween.h"

using namespace Engine;
using Quillon::RectTransformTween;

namespace {

using Calls = std::vector<std::string>;

// The scene owns the object that tween and rect point to. The listeners capture this, so a Panel
// must not be moved after it is built.
struct Panel {
    Scene scene;
    RectTransformTween* tween = nullptr;
    RectTransform* rect = nullptr;
    Calls calls;

    explicit Panel(bool showByDefault = false, float duration = 0.3f) {
        // Delays start-up to the end of the constructor, so the tween takes its default place from
        // the fields set below.
        auto build = scene.Build();
        auto& go = scene.CreateGameObject("panel");
        rect = &go.AddComponent<RectTransform>();
        tween = &go.AddComponent<RectTransformTween>();
        tween->container = rect;
        // The shown place is left at its default, which the tests expect to be (0, 0), so a full
        // slide covers 300 in y and nothing in x.
        tween->hidePosition = {0, -300};
        tween->transitionDuration = duration;
        tween->showByDefault = showByDefault;
        tween->onStartShow.Subscribe([this] { calls.push_back("StartShow"); });
        tween->onEndShow.Subscribe([this] { calls.push_back("EndShow"); });
        tween->onStartHide.Subscribe([this] { calls.push_back("StartHide"); });
        tween->onEndHide.Subscribe([this] { calls.push_back("EndHide"); });
    }
    glm::vec2 Position() const { return rect->AnchoredPosition(); }
};

}  // namespace

TEST(RectTransformTween, StartsAtItsDefaultPlaceWithoutNotifications) {
    // Each Panel is a temporary that lives to the end of its expectation; Position returns by
    // value, so the comparison does not depend on the scene surviving.
    EXPECT_EQ(Panel(false).Position(), glm::vec2(0, -300));
    EXPECT_EQ(Panel(true).Position(), glm::vec2(0, 0));
    EXPECT_TRUE(Panel(false).calls.empty());
}

TEST(RectTransformTween, ShowSlidesInAStraightLineOverItsDuration) {
    Panel p;
    const double frame = 1.0 / 60;
    p.tween->Show();
    EXPECT_EQ(p.calls, (Calls{"StartShow"}));
    double t = 0;
    // The limit of one second ends the loop if the slide never does; the check on t below then
    // fails instead of the test hanging.
    while (p.tween->IsSliding() && t < 1) {
        p.scene.Step(frame);
        t += frame;
        // The frame that ends the slide puts the panel exactly on its end, so the line is checked
        // just for frames still under way.
        if (p.tween->IsSliding()) {
            // The part still to go, counted from the hidden end: at t = 0.15 half is left, so y
            // should be -150.
            const float expected = -300.0f * static_cast<float>(1 - t / 0.3);
            EXPECT_NEAR(p.Position().y, expected, 0.05) << "at " << t;
            EXPECT_EQ(p.Position().x, 0);
        }
    }
    EXPECT_NEAR(t, 0.3, frame + 1e-9);  // 0.3 s of game time, give or take the frame it lands in
    EXPECT_EQ(p.Position(), glm::vec2(0, 0));
    EXPECT_EQ(p.calls, (Calls{"StartShow", "EndShow"}));
    // The progress goes back to 0 once the slide is over.
    EXPECT_EQ(p.tween->NormalizedTime(), 0);
}

TEST(RectTransformTween, HideDuringShowTurnsBackFromWhereItIsWithoutAStartNotification) {
    Panel p(false, 0.5f);
    p.tween->Show();
    p.scene.Step(0.125);
    p.scene.Step(0.125);
    // Two frames make 0.25 of 0.5 s, half of the 300.
    ASSERT_FLOAT_EQ(p.Position().y, -150);
    // From -150 each frame goes back by a quarter of 300, which is 75: first -225, then -300.
    // There is no StartHide because the slide turned round before it had reached the shown end.
    p.tween->Hide();
    p.scene.Step(0.125);
    EXPECT_FLOAT_EQ(p.Position().y, -225);
    p.scene.Step(0.125);
    EXPECT_FLOAT_EQ(p.Position().y, -300);
    EXPECT_EQ(p.calls, (Calls{"StartShow"}));
    // Landing exactly on the hidden end takes one more frame to notice it is past.
    p.scene.Step(0.125);
    EXPECT_FLOAT_EQ(p.Position().y, -300);
    EXPECT_EQ(p.calls, (Calls{"StartShow", "EndHide"}));
    EXPECT_FALSE(p.tween->IsSliding());
}

TEST(RectTransformTween, ShowWhileShownStaysStillAndOnlyEnds) {
    Panel p(true);
    p.tween->Show();
    EXPECT_EQ(p.calls, (Calls{"EndShow"}));
    EXPECT_EQ(p.Position(), glm::vec2(0, 0));
    // A frame more shows that no slide was left running that could move the panel or raise EndShow
    // again.
    p.scene.Step(1.0 / 60);
    EXPECT_EQ(p.Position(), glm::vec2(0, 0));
    EXPECT_EQ(p.calls, (Calls{"EndShow"}));
}

TEST(RectTransformTween, ImmediateFormsStopTheSlideAndRaiseNothing) {
    Panel p;
    p.tween->Show();
    p.scene.Step(0.1);
    // The slide is a third of the way, near -200, and jumps back to the hidden place. Neither
    // EndShow nor EndHide follows, so the log keeps just the StartShow.
    p.tween->HideImmediately();
    EXPECT_FALSE(p.tween->IsSliding());
    EXPECT_EQ(p.Position(), glm::vec2(0, -300));
    p.scene.Step(0.1);
    EXPECT_EQ(p.Position(), glm::vec2(0, -300));
    EXPECT_EQ(p.calls, (Calls{"StartShow"}));
}

TEST(RectTransformTween, ZeroDurationEvenWhilePausedEndsInOneFrameWithoutNaN) {
    Panel p(false, 0);
    // With the clock stopped the frame's time is 0 as well as the duration, so plain progress
    // would be 0 / 0, which is NaN. The slide has to end without that division.
    p.scene.GetTime().SetTimeScale(0);
    p.tween->Show();
    p.scene.Step(1.0 / 60);
    EXPECT_EQ(p.Position(), glm::vec2(0, 0));
    EXPECT_EQ(p.calls, (Calls{"StartShow", "EndShow"}));
}

TEST(RectTransformTween, OnAnInactiveObjectTheSlideHappensAtOnce) {
    Panel p;
    p.tween->gameObject().SetActive(false);
    // No Step follows, so position and both notifications must be complete when the call returns.
    p.tween->Show();
    EXPECT_EQ(p.Position(), glm::vec2(0, 0));
    EXPECT_EQ(p.calls, (Calls{"StartShow", "EndShow"}));
}
