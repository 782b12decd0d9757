/*
 * Drives an Animator through a small scene stepped at a fixed 60 frames a second and checks what
 * can be read back from it: parameters, write history, poses, clip clocks and fired events.
 * Setters take effect on parameters at once, but a trigger only queues a pose change, which the
 * next scene step carries out, so the tests set, step and then read. Pose time and clip time are
 * separate clocks, and most expected values are frame counts turned into seconds. Handlers
 * registered on behalf of a component record which events fired and in what order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Records the animation events it handles.
class EventRecorder final : public Component {
public:
    // Names in the order they fired, repeats included; tests clear it between phases to count only
    // the new ones.
    std::vector<std::string> seen;
    // Passes the recorder itself as the handler's owner, so it has to sit on the animator's own
    // object. The name is captured by copy because the handler outlives this call.
    void Listen(Animator& animator, const std::string& name) {
        animator.AddEventHandler(name, *this, [this, name] { seen.push_back(name); });
    }
};

// The references are initialised from the scene, and members initialise in declaration order, so
// the scene must stay first, then the object, then the animator.
struct AnimatorScene {
    Scene scene;
    GameObject& object = scene.CreateGameObject("Hero");
    Animator& animator = object.AddComponent<Animator>();
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
};

}  // namespace

TEST(Animator, UnknownParametersReadZeroAndSettersDeclareThem) {
    AnimatorScene s;
    EXPECT_EQ(s.animator.GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(s.animator.GetBool("Carry"));
    // Checked after the two reads above: reading an unknown parameter must not declare it.
    EXPECT_FALSE(s.animator.HasParameter("Carry"));

    s.animator.SetFloat("MovingBlendKey", 0.5f);
    s.animator.SetInteger("Level", 3);
    s.animator.SetBool("Carry", true);
    EXPECT_EQ(s.animator.GetFloat("MovingBlendKey"), 0.5f);
    EXPECT_EQ(s.animator.GetInteger("Level"), 3);
    EXPECT_TRUE(s.animator.GetBool("Carry"));
    EXPECT_EQ(s.animator.ParameterType("Carry"), AnimatorParameterType::Bool);
}

TEST(Animator, WritingAParameterWithAnotherTypeIsRefusedAndLoggedOnce) {
    AnimatorScene s;
    s.animator.SetBool("Carry", true);
    LogCapture log;
    s.animator.SetFloat("Carry", 2.0f);
    s.animator.SetFloat("Carry", 3.0f);
    s.animator.SetTrigger("Carry");  // same name, already warned about
    EXPECT_TRUE(s.animator.GetBool("Carry"));
    EXPECT_EQ(s.animator.GetFloat("Carry"), 0.0f);
    // Three writes are refused, two as float and one as trigger, yet the warning is given once for
    // the name, not once per call or per wrong type.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("use SetBool"));
}

TEST(Animator, HistoryKeepsEveryWriteInOrderWithItsTimeAndWhetherItChangedTheValue) {
    AnimatorScene s;
    // Moves the game clock off zero, so a write stamped with a default time of 0 would fail the
    // check below.
    s.Step(3);
    const double t = s.scene.GetTime().GameTimeExact();
    s.animator.SetFloat("MovingBlendKey", 0.5f);
    s.animator.SetFloat("MovingBlendKey", 0.5f);
    s.animator.SetBool("Carry", true);
    s.animator.SetTrigger("Run");
    s.animator.SetTrigger("Run");  // still one pending trigger

    const auto& h = s.animator.History();
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(h[0].parameter, "MovingBlendKey");
    EXPECT_DOUBLE_EQ(h[0].time, t);
    EXPECT_TRUE(h[0].changed);
    EXPECT_FALSE(h[1].changed);
    EXPECT_EQ(h[2].type, AnimatorParameterType::Bool);
    // History holds values as floats whatever the parameter's type, so a true bool reads as 1.
    EXPECT_EQ(h[2].value, 1.0f);
    EXPECT_TRUE(h[3].changed);
    EXPECT_FALSE(h[4].changed);
    EXPECT_EQ(s.animator.HistoryOf("MovingBlendKey"), (std::vector<float>{0.5f, 0.5f}));
    // With the second argument true, writes that left the value as it was are left out: 0.5 was
    // written twice but changed it once.
    EXPECT_EQ(s.animator.HistoryOf("MovingBlendKey", true), (std::vector<float>{0.5f}));
}

TEST(Animator, HistoryDropsTheOldestWritesBeyondItsCapacity) {
    AnimatorScene s;
    s.animator.historyCapacity = 3;
    for (int i = 1; i <= 5; ++i) s.animator.SetInteger("N", i);
    EXPECT_EQ(s.animator.HistoryOf("N"), (std::vector<float>{3, 4, 5}));
}

TEST(Animator, ATriggerWaitsForTheNextUpdateAndEntersThePoseOfItsName) {
    AnimatorScene s;
    s.Step();
    EXPECT_EQ(s.animator.CurrentPose(), "Idle");
    s.animator.SetTrigger("SitOnBed");
    EXPECT_TRUE(s.animator.GetTrigger("SitOnBed"));
    EXPECT_EQ(s.animator.CurrentPose(), "Idle");
    s.Step();
    EXPECT_EQ(s.animator.CurrentPose(), "SitOnBed");
    EXPECT_EQ(s.animator.PreviousPose(), "Idle");
    EXPECT_FALSE(s.animator.GetTrigger("SitOnBed"));
    // The new pose is entered at once by name but still blends in from the previous one; 20 more
    // frames, a third of a second, are enough to settle it.
    EXPECT_LT(s.animator.PoseBlend(), 1.0f);
    s.Step(20);
    EXPECT_EQ(s.animator.PoseBlend(), 1.0f);
    // The update that takes the trigger already counts towards the new pose: 1 entering frame plus
    // 20 more make 21.
    EXPECT_NEAR(s.animator.PoseTime(), 21 * kFrame, 1e-4);
}

TEST(Animator, TriggersAreConsumedOnePerUpdateOldestFirstAndResetWithdrawsOne) {
    AnimatorScene s;
    s.animator.SetTrigger("SitOnBed");
    s.animator.SetTrigger("Seizure");
    s.animator.SetTrigger("StandUp");
    // Withdrawn from the middle of the queue, so SitOnBed and StandUp must close up and be taken
    // by consecutive updates, with no empty update between them.
    s.animator.ResetTrigger("Seizure");
    s.Step();
    EXPECT_EQ(s.animator.CurrentPose(), "SitOnBed");
    EXPECT_TRUE(s.animator.GetTrigger("StandUp"));
    s.Step();
    EXPECT_EQ(s.animator.CurrentPose(), "StandUp");
    s.Step();
    EXPECT_EQ(s.animator.CurrentPose(), "StandUp");
}

TEST(Animator, ADisabledAnimatorKeepsItsTriggersAndHoldsItsClock) {
    AnimatorScene s;
    // Without a clip the clip clock stands at 0, and the check that disabling holds it would prove
    // nothing.
    s.animator.AddClip(AnimationClip{"Idle", 1.0f, true, {}});
    s.Step(6);
    const float clock = s.animator.ClipTime();
    s.animator.SetEnabled(false);
    s.animator.SetTrigger("Run");
    s.Step(6);
    EXPECT_EQ(s.animator.ClipTime(), clock);
    EXPECT_EQ(s.animator.CurrentPose(), "Idle");
    s.animator.SetEnabled(true);
    s.Step();
    EXPECT_EQ(s.animator.CurrentPose(), "Run");
}

TEST(Animator, ALoopingClipFiresItsEventsEachCycleAtTheWalkingSpeed) {
    AnimatorScene s;
    auto& recorder = s.object.AddComponent<EventRecorder>();
    recorder.Listen(s.animator, "PlayFootStep1");
    recorder.Listen(s.animator, "PlayFootStep2");
    // The events are listed out of time order on purpose; they must still fire by time, 0.125
    // before 0.375. The last field names the parameter that scales the clip's speed.
    AnimationClip walk{"Idle", 0.5f, true, {{0.375f, "PlayFootStep2"}, {0.125f, "PlayFootStep1"}}, "MovingBlendKey"};
    s.animator.AddClip(walk);

    s.Step(60);  // standing: the clip's clock does not run
    EXPECT_TRUE(recorder.seen.empty());

    s.animator.SetFloat("MovingBlendKey", 1.0f);
    s.Step(61);  // just over a second: two cycles of two footfalls
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"PlayFootStep1", "PlayFootStep2", "PlayFootStep1", "PlayFootStep2"}));
    EXPECT_EQ(s.animator.ClipLoops(), 2);

    recorder.seen.clear();
    s.animator.SetFloat("MovingBlendKey", 0.5f);  // half speed: one cycle a second
    // Half speed turns 60 frames into 0.5 s of clip, exactly one cycle. The clock starts just past
    // a wrap, before 0.125, so both footfalls are crossed once.
    s.Step(60);
    EXPECT_EQ(recorder.seen.size(), 2u);
}

TEST(Animator, AOneShotClipFiresItsStartEventAndEntersItsNextPoseWhenItEnds) {
    AnimatorScene s;
    auto& recorder = s.object.AddComponent<EventRecorder>();
    recorder.Listen(s.animator, "Begin");
    recorder.Listen(s.animator, "End");
    // The events sit on the clip's two edges, at 0 and at its full length, where an advance that
    // excludes either bound would lose one.
    AnimationClip standUp{"StandUp", 0.5f, false, {{0.0f, "Begin"}, {0.5f, "End"}}};
    standUp.nextPose = "Idle";
    s.animator.AddClip(standUp);

    s.animator.SetTrigger("StandUp");
    s.Step();
    EXPECT_EQ(s.animator.CurrentPose(), "StandUp");
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"Begin"});
    // 1 + 28 = 29 frames is about 0.483 s, just short of the 0.5 s clip; the two steps after it
    // reach about 0.517 s and end it.
    s.Step(28);
    EXPECT_EQ(s.animator.CurrentPose(), "StandUp");
    s.Step(2);
    EXPECT_EQ(s.animator.CurrentPose(), "Idle");
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"Begin", "End"}));
    s.Step(60);
    EXPECT_EQ(recorder.seen.size(), 2u);
}

TEST(Animator, EventsReachHandlersOfItsOwnObjectOnlyAndSkipDestroyedOwners) {
    AnimatorScene s;
    auto& other = s.scene.CreateGameObject("Other").AddComponent<EventRecorder>();
    auto& first = s.object.AddComponent<EventRecorder>();
    auto& second = s.object.AddComponent<EventRecorder>();
    std::vector<std::string> order;
    {
        LogCapture log;
        // An owner on another object is refused with a log message, so "other" must not show up in
        // the order below.
        s.animator.AddEventHandler("Step", other, [&] { order.push_back("other"); });
        EXPECT_TRUE(log.Contains("the animator's object"));
    }
    s.animator.AddEventHandler("Step", first, [&] { order.push_back("first"); });
    s.animator.AddEventHandler("Step", second, [&] { order.push_back("second"); });
    EXPECT_EQ(s.animator.FireEvent("Step"), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    // The handler is not removed by hand: once its owner is destroyed, firing must skip it and
    // leave it out of the returned count.
    s.scene.DestroyImmediate(&first);
    order.clear();
    EXPECT_EQ(s.animator.FireEvent("Step"), 1);
    EXPECT_EQ(order, std::vector<std::string>{"second"});
}

TEST(Animator, AFailingHandlerIsLoggedAndAnUnhandledEventIsReportedOnce) {
    AnimatorScene s;
    auto& a = s.object.AddComponent<EventRecorder>();
    auto& b = s.object.AddComponent<EventRecorder>();
    int ran = 0;
    // Registered first, so that the second handler running shows the exception does not stop the
    // rest. The thrower still counts among the two handlers reported.
    s.animator.AddEventHandler("Hit", a, [] { throw std::runtime_error("boom"); });
    s.animator.AddEventHandler("Hit", b, [&] { ++ran; });
    LogCapture log;
    EXPECT_EQ(s.animator.FireEvent("Hit"), 2);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Contains("boom"));

    log.Clear();
    EXPECT_EQ(s.animator.FireEvent("Nobody"), 0);
    EXPECT_EQ(s.animator.FireEvent("Nobody"), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(Animator, TheMovementBlendFollowsItsParameterWithDamping) {
    AnimatorScene s;
    s.animator.movementDampTime = 0.1f;
    s.animator.SetFloat("MovingBlendKey", 2.0f);
    s.Step();
    const float early = s.animator.MovementBlend();
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 1.0f);
    s.Step(60);
    EXPECT_NEAR(s.animator.MovementBlend(), 2.0f, 1e-3);
    // With no damping time the blend must land on its parameter within a single update, exactly
    // rather than nearly.
    s.animator.movementDampTime = 0;
    s.animator.SetFloat("MovingBlendKey", 0.0f);
    s.Step();
    EXPECT_EQ(s.animator.MovementBlend(), 0.0f);
}

TEST(Animator, AClipAddedOrReplacedForTheCurrentPoseTimesItFromTheNextUpdateEvenFromAHandler) {
    AnimatorScene s;
    auto& recorder = s.object.AddComponent<EventRecorder>();
    recorder.Listen(s.animator, "Tick");
    recorder.Listen(s.animator, "Tock");
    s.Step(10);  // in "Idle" without a clip: the clock stands
    EXPECT_EQ(s.animator.ClipTime(), 0.0f);

    s.animator.AddClip(AnimationClip{"Idle", 1.0f, true, {{0.25f, "Tick"}}});
    s.Step(30);  // half a second of the new clip
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"Tick"});
    EXPECT_NEAR(s.animator.ClipTime(), 0.5f, 1e-4f);

    // The Tick handler replaces the clip it is fired from: the rest of this advance reads the old
    // clip, the next one the new (two events a quarter-second apart, half as long).
    s.animator.AddEventHandler("Tick", recorder, [&s] {
        s.animator.AddClip(AnimationClip{"Idle", 0.5f, true, {{0.1f, "Tock"}, {0.35f, "Tock"}}});
    });
    recorder.seen.clear();
    s.Step(50);  // past 1.0 (wraps) and on to about 0.33 of the old clip: Tick fires, the clip is replaced
    // The clock goes from 0.5 to about 1.33, wrapping once and crossing 0.25 at about 1.25. The
    // swap leaves it near 0.25 in the new clip, and the last frames bring it to about 0.33: past
    // the Tock at 0.1 and short of the one at 0.35, so Tick stands alone.
    ASSERT_EQ(recorder.seen, std::vector<std::string>{"Tick"});
    recorder.seen.clear();
    s.Step(30);  // the new clip's clock goes on from where it stood
    // From about 0.33, half a second more crosses 0.35, wraps at the new length of 0.5 and crosses
    // 0.1. A Tick here would mean the old clip was still being read.
    EXPECT_FALSE(recorder.seen.empty());
    for (const std::string& e : recorder.seen) EXPECT_EQ(e, "Tock");
    EXPECT_LT(s.animator.ClipTime(), 0.5f);
}

TEST(Animator, AnIdleAnimatorWithoutClipsKeepsItsPoseClockAndAnswersTriggersParametersAndClipsAsBefore) {
    AnimatorScene s;
    s.Step(120);  // no clip, no trigger, the blend settled: nothing to update
    EXPECT_NEAR(s.animator.PoseTime(), 120 * kFrame, 1e-3);
    EXPECT_EQ(s.animator.PoseBlend(), 1.0f);

    s.animator.SetTrigger("Dirty");  // taken at the next update, as always
    EXPECT_EQ(s.animator.CurrentPose(), "Idle");
    s.Step();
    EXPECT_EQ(s.animator.CurrentPose(), "Dirty");
    EXPECT_NEAR(s.animator.PoseTime(), kFrame, 1e-4);
    s.Step(59);
    EXPECT_NEAR(s.animator.PoseTime(), 60 * kFrame, 1e-3);

    s.animator.SetFloat("MovingBlendKey", 1.0f);  // the blend follows again
    s.Step(60);
    EXPECT_NEAR(s.animator.MovementBlend(), 1.0f, 1e-3);
    EXPECT_NEAR(s.animator.PoseTime(), 120 * kFrame, 1e-3);

    // Off, it holds its clock; on again, it goes on from there.
    s.Step(60);
    // The pose clock stands at 180 frames here: 60 before the blend, 60 with it and 60 more. The
    // 60 disabled frames add nothing, so 30 enabled ones bring it to 210.
    s.animator.SetEnabled(false);
    s.Step(60);
    EXPECT_NEAR(s.animator.PoseTime(), 180 * kFrame, 1e-3);
    s.animator.SetEnabled(true);
    s.Step(30);
    EXPECT_NEAR(s.animator.PoseTime(), 210 * kFrame, 1e-3);

    // A clip added to a sleeping animator runs from the next update.
    s.Step(30);
    // Names the pose already playing. That pose has run for 240 frames, 4 s, but the clip's clock
    // starts from 0, so 30 frames later it reads 0.5.
    s.animator.AddClip(AnimationClip{"Dirty", 1.0f, true, {}});
    s.Step(30);
    EXPECT_NEAR(s.animator.ClipTime(), 0.5f, 1e-3);
}
