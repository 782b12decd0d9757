/*
 * Checks a component that fades a CanvasGroup between opacity 0 and 1 over game time, switches a
 * child container on and off and raises start and end events. Circle builds the objects and logs
 * the events by name, so tests can compare the opacity after a Step and the exact order of
 * notifications. Show and Hide set a target that the frames move towards, while the immediate
 * forms write the end state inside the call and raise nothing. The usual frame of 0.125 s is a
 * quarter of the 0.5 s fade, so the expected values are exact in floating point.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/visibility/CanvasGroupVisibility.h"

using namespace Engine;
using Quillon::CanvasGroupVisibility;

namespace {

using Calls = std::vector<std::string>;

// A progress circle: the fading component and its group on one object, the drawn part a child.
struct Circle {
    Scene scene;
    CanvasGroupVisibility* fade = nullptr;
    CanvasGroup* group = nullptr;
    GameObject* container = nullptr;
    Calls calls;

    explicit Circle(bool showByDefault = false, float animationTime = 0.5f) {
        // Holds back start-up until the constructor ends, so the component sees the fields set
        // below. Without it, start-up would run inside AddComponent with no group set, as in the
        // last test here.
        auto build = scene.Build();
        auto& root = scene.CreateGameObject("circle");
        root.AddComponent<RectTransform>();
        group = &root.AddComponent<CanvasGroup>();
        // The container is a child so that hiding can switch it off while the object with the fade
        // stays active and its routine can run.
        container = &scene.CreateGameObject("container", &root.transform());
        auto& rect = container->AddComponent<RectTransform>();
        fade = &root.AddComponent<CanvasGroupVisibility>();
        fade->m_CanvasGroup = group;
        fade->m_Container = &rect;
        fade->m_AnimationTime = animationTime;
        fade->m_ShowByDefault = showByDefault;
        // The listeners capture this, so a Circle has to stay at the address where it was built.
        fade->onStartShow.Subscribe([this] { calls.push_back("StartShow"); });
        fade->onEndShow.Subscribe([this] { calls.push_back("EndShow"); });
        fade->onStartHide.Subscribe([this] { calls.push_back("StartHide"); });
        fade->onEndHide.Subscribe([this] { calls.push_back("EndHide"); });
    }
    float Alpha() const { return group->Alpha(); }
    // Asks for the container's own switch, which stays meaningful when a test has deactivated the
    // root above it.
    bool ContainerOn() const { return container->ActiveSelf(); }
};

}  // namespace

TEST(CanvasGroupVisibility, StartsAtItsDefaultStateWithoutNotifications) {
    Circle hidden(false);
    EXPECT_FLOAT_EQ(hidden.Alpha(), 0);
    EXPECT_FALSE(hidden.ContainerOn());
    EXPECT_TRUE(hidden.group->Interactable());  // interactivity is not touched
    Circle shown(true);
    EXPECT_FLOAT_EQ(shown.Alpha(), 1);
    EXPECT_TRUE(shown.ContainerOn());
    EXPECT_TRUE(hidden.calls.empty() && shown.calls.empty());
}

TEST(CanvasGroupVisibility, AFadeInWithEighthSecondFramesReachesOneInTheFourthFrame) {
    Circle c(false, 0.5f);
    c.fade->Show();
    EXPECT_EQ(c.calls, (Calls{"StartShow"}));  // raised inside Show
    EXPECT_FLOAT_EQ(c.Alpha(), 0);             // the opacity moves from the next frame on
    // Each frame adds 0.125 / 0.5 = 0.25, so the fourth lands exactly on 1.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int frame = 0; frame < 4; ++frame) {
        c.scene.Step(0.125);
        EXPECT_FLOAT_EQ(c.Alpha(), expected[frame]) << "frame " << frame + 1;
        EXPECT_TRUE(c.ContainerOn());
        // EndShow belongs to the frame that reaches 1, so the first three frames must add nothing
        // to the log.
        if (frame < 3) {
            EXPECT_EQ(c.calls, (Calls{"StartShow"}));
        }
    }
    EXPECT_EQ(c.calls, (Calls{"StartShow", "EndShow"}));
    EXPECT_FALSE(c.fade->IsFading());
}

TEST(CanvasGroupVisibility, HideTwoFramesAfterShowTurnsTheFadeRoundWithoutAStartHide) {
    Circle c(false, 0.5f);
    c.fade->Show();
    c.scene.Step(0.125);
    c.scene.Step(0.125);
    ASSERT_FLOAT_EQ(c.Alpha(), 0.5f);
    // The hide takes over at 0.5 and needs two frames back, 0.25 and then 0. StartHide marks a
    // hide that begins from full opacity, so a show cut short goes straight to EndHide.
    c.fade->Hide();
    EXPECT_TRUE(c.fade->IsFading());
    c.scene.Step(0.125);
    EXPECT_FLOAT_EQ(c.Alpha(), 0.25f);
    EXPECT_TRUE(c.ContainerOn());
    c.scene.Step(0.125);
    EXPECT_FLOAT_EQ(c.Alpha(), 0);
    EXPECT_FALSE(c.ContainerOn());
    EXPECT_EQ(c.calls, (Calls{"StartShow", "EndHide"}));
    // One frame more shows that a finished fade raises nothing again.
    c.scene.Step(0.125);
    EXPECT_EQ(c.calls.size(), 2u);
}

TEST(CanvasGroupVisibility, OnAnInactiveObjectTheChangeHappensAtOnce) {
    Circle c;
    c.fade->gameObject().SetActive(false);
    // An inactive object cannot run the fade over frames, so Show goes to the end inside the call
    // and raises both notifications in order.
    c.fade->Show();
    EXPECT_FLOAT_EQ(c.Alpha(), 1);
    EXPECT_TRUE(c.ContainerOn());
    EXPECT_EQ(c.calls, (Calls{"StartShow", "EndShow"}));
    c.fade->Show();  // already shown: only the end
    EXPECT_EQ(c.calls, (Calls{"StartShow", "EndShow", "EndShow"}));
}

TEST(CanvasGroupVisibility, AFadeStoppedByDeactivationDoesNotBlockTheNextOne) {
    Circle c;
    c.fade->Show();
    c.scene.Step(0.125);
    c.fade->gameObject().SetActive(false);  // stops the fade's routine half-way
    EXPECT_FALSE(c.fade->IsFading());
    // The opacity stands at 0.25 and the object is inactive, so this completes at once, without a
    // StartHide because full opacity was never reached.
    c.fade->Hide();
    EXPECT_FLOAT_EQ(c.Alpha(), 0);
    EXPECT_EQ(c.calls, (Calls{"StartShow", "EndHide"}));
}

TEST(CanvasGroupVisibility, ShowWhenShownOnlyEndsAndLeavesNoFadeRunning) {
    Circle c(true);
    // There is no distance to cover, so the fade ends within the call and EndShow comes without a
    // StartShow.
    c.fade->Show();
    EXPECT_EQ(c.calls, (Calls{"EndShow"}));
    EXPECT_FALSE(c.fade->IsFading());
    c.fade->Hide();  // a new fade starts: the handle was not left behind
    EXPECT_TRUE(c.fade->IsFading());
    EXPECT_EQ(c.calls, (Calls{"EndShow", "StartHide"}));
}

TEST(CanvasGroupVisibility, ZeroAnimationTimeCompletesInOneFrameAndAPausedGameStandsStill) {
    Circle instant(false, 0);
    instant.fade->Show();
    // With an animation time of 0 a single short frame has to cover the whole range from 0 to 1.
    instant.scene.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(instant.Alpha(), 1);
    EXPECT_EQ(instant.calls, (Calls{"StartShow", "EndShow"}));

    Circle paused(false, 0.5f);
    paused.scene.GetTime().SetTimeScale(0);
    paused.fade->Show();
    // Ten frames with no game time neither move the fade nor end it. The four frames after the
    // pause then take it from 0 to 1 as if it had just begun.
    for (int i = 0; i < 10; ++i) paused.scene.Step(0.125);
    EXPECT_FLOAT_EQ(paused.Alpha(), 0);
    EXPECT_TRUE(paused.fade->IsFading());
    paused.scene.GetTime().SetTimeScale(1);
    for (int i = 0; i < 4; ++i) paused.scene.Step(0.125);
    EXPECT_FLOAT_EQ(paused.Alpha(), 1);
}

TEST(CanvasGroupVisibility, ImmediateFormsSetInteractivityAndLeaveTheTargetAndTheFadeAlone) {
    Circle c;
    c.fade->ShowImmediately();
    EXPECT_FLOAT_EQ(c.Alpha(), 1);
    EXPECT_TRUE(c.group->Interactable());
    EXPECT_TRUE(c.ContainerOn());
    // The target still is the hidden default although the opacity is 1: the immediate forms write
    // the state and not the goal.
    EXPECT_FLOAT_EQ(c.fade->TargetAlpha(), 0);
    c.fade->HideImmediately();
    EXPECT_FLOAT_EQ(c.Alpha(), 0);
    EXPECT_FALSE(c.group->Interactable());
    EXPECT_FALSE(c.ContainerOn());
    EXPECT_TRUE(c.calls.empty());

    // A running fade goes on from where the immediate form left the opacity.
    c.fade->Show();
    c.scene.Step(0.125);
    // Lifts the opacity from 0.25 to 1 and turns interactivity back on after the HideImmediately
    // above. The fade keeps running, finds its target reached in the next frame and raises
    // EndShow.
    c.fade->ShowImmediately();
    EXPECT_TRUE(c.fade->IsFading());
    c.scene.Step(0.125);
    EXPECT_EQ(c.calls, (Calls{"StartShow", "EndShow"}));
    EXPECT_TRUE(c.group->Interactable());  // Show and Hide never change it
}

TEST(CanvasGroupVisibility, AFailingStartListenerEndsThatFadeButNotTheComponent) {
    Circle c;
    bool fail = true;
    // The exception does not come out of Show: it ends up in the log and ends the routine.
    // IsFading must then be false, or the second Show could not start afresh.
    c.fade->onStartShow.Subscribe([&] {
        if (fail) throw std::runtime_error("circle listener broke");
    });
    LogCapture capture;
    c.fade->Show();
    EXPECT_TRUE(capture.Contains("circle listener broke"));
    EXPECT_FALSE(c.fade->IsFading());
    fail = false;
    c.fade->Show();
    for (int i = 0; i < 4; ++i) c.scene.Step(0.125);
    EXPECT_FLOAT_EQ(c.Alpha(), 1);
    // Looks at the last entry alone, since this test is about the second fade finishing and not
    // about how many starts were logged.
    EXPECT_EQ(c.calls.back(), "EndShow");
}

TEST(CanvasGroupVisibility, WithoutAGroupItSaysSoAndDoesNotCrash) {
    Scene scene;
    LogCapture capture;
    // Without a Build scope start-up runs inside AddComponent, before a group could be assigned,
    // so the capture has to exist by then.
    auto& fade = scene.CreateGameObject("broken").AddComponent<CanvasGroupVisibility>();
    EXPECT_TRUE(capture.Contains("set m_CanvasGroup"));
    int ends = 0;
    fade.onEndShow.Subscribe([&] { ++ends; });
    fade.Show();
    scene.Step(0.125);
    fade.HideImmediately();
    // Even with nothing to fade, Show raises its end once, so code waiting for EndShow is not left
    // hanging.
    EXPECT_EQ(ends, 1);
}
