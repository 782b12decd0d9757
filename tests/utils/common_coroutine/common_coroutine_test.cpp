/*
 * Drives the routines of CommonCoroutine through a scene stepped in fixed frames and records in
 * which frame each callback ran and with what value. StartRoutine runs a routine up to its first
 * wait, so calls made there carry the current frame number, and each later scene.Step moves on by
 * one frame. The fixture's recorders all append to one shared list, which ExpectCalls compares as
 * a whole, so a test that starts a second scenario has to clear it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "utils/CommonCoroutine.h"

namespace Quillon {
namespace {

using Engine::Routine;

// 0.3 does not divide the durations used most, so the tests see overshoot: 0.5 s is passed in the
// second frame at 0.6 s, and 1 s in the fourth at 1.2 s.
constexpr double kFrame = 0.3;

// Runs the routines; it does nothing else.
class Host : public Engine::Component {};

// One callback call: the frame it happened in and the value it got.
struct Call {
    std::int64_t frame;
    float value;
};

// The scene owns the host and its routines, while the recorders hold a pointer to the fixture.
// Both live as long as one test, so no callback outlives the list it writes to.
struct CommonCoroutineTest : ::testing::Test {
    Engine::Scene scene;
    Host* host = nullptr;
    std::vector<Call> calls;

    void SetUp() override { host = &scene.CreateGameObject("host").AddComponent<Host>(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene.Step(kFrame);
    }
    // Zero means that every routine started on the host has ended, whether it finished, was
    // stopped or threw.
    int Running() { return scene.Routines().CountFor(host); }
    std::int64_t Frame() { return scene.GetTime().FrameCount(); }

    // The frame is read when the callback runs, not when the recorder is made, so one recorder can
    // serve a routine through all its frames.
    std::function<void(float)> RecordFactor() {
        return [this](float f) { calls.push_back({Frame(), f}); };
    }
    std::function<void(int)> RecordCount() {
        return [this](int n) { calls.push_back({Frame(), static_cast<float>(n)}); };
    }
    std::function<void()> RecordOnce() {
        return [this] { calls.push_back({Frame(), 0.0f}); };
    }

    // Values within float rounding of summed frame times; the final 1 must be exact.
    void ExpectCalls(const std::vector<Call>& expected) {
        // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only
        // this helper, and the calling test goes on.
        ASSERT_EQ(calls.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(calls[i].frame, expected[i].frame);
            EXPECT_NEAR(calls[i].value, expected[i].value, 1e-5);
        }
    }
};

TEST_F(CommonCoroutineTest, NothingRunsUntilTheRoutineIsStarted) {
    // A zero delay would call back at once if making the routine also ran it, so the empty list
    // below shows that nothing runs before the start.
    Routine unused = CommonCoroutine::Delay(0.0f, false, RecordOnce());
    {
        // This one is destroyed without having been started, which must not call the callback
        // either.
        Routine dropped = CommonCoroutine::LerpFactor(1.0f, RecordFactor());
    }
    Routine lerp = CommonCoroutine::LerpFactor(1.0f, RecordFactor());
    Frames(3);
    EXPECT_TRUE(calls.empty());

    // The routine was made three frames ago, yet its first factor is 0 and not 0.9, because time
    // is counted from the start.
    host->StartRoutine(std::move(lerp));
    ExpectCalls({{3, 0.0f}});  // first call inside StartRoutine
}

TEST_F(CommonCoroutineTest, LerpFactorReportsElapsedFractionsThenExactlyOne) {
    host->StartRoutine(CommonCoroutine::LerpFactor(1.0f, RecordFactor()));
    ExpectCalls({{0, 0.0f}});
    Frames(4);
    // The elapsed fraction is reported unclamped, so frame 4 gives 1.2 / 1 = 1.2 first and then
    // the closing 1 in the same frame.
    ExpectCalls({{0, 0.0f}, {1, 0.3f}, {2, 0.6f}, {3, 0.9f}, {4, 1.2f}, {4, 1.0f}});
    // ExpectCalls allows a small tolerance, so the exactness of the last value needs its own
    // check.
    EXPECT_EQ(calls.back().value, 1.0f);
    EXPECT_EQ(Running(), 0);
    Frames(2);
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(CommonCoroutineTest, LerpFactorLandingExactlyOnTheDurationReportsOneTwiceInThatFrame) {
    // Quarter seconds add up exactly in binary.
    host->StartRoutine(CommonCoroutine::LerpFactor(0.5f, RecordFactor()));
    // After two steps the elapsed time is exactly 0.5, so the fraction is 0.5 / 0.5 = 1. That is
    // still reported as an ordinary fraction, and the closing 1 follows it, which makes four
    // calls: 0, 0.5, 1, 1.
    scene.Step(0.25);
    scene.Step(0.25);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].value, 0.5f);
    EXPECT_EQ(calls[2].value, 1.0f);
    EXPECT_EQ(calls[3].value, 1.0f);
    EXPECT_EQ(calls[2].frame, 2);
    EXPECT_EQ(calls[3].frame, 2);
    EXPECT_EQ(Running(), 0);
}

TEST_F(CommonCoroutineTest, LerpFactorWithNoPositiveDurationEndsInItsFirstStep) {
    for (float duration : {-1.0f, 0.0f}) {
        SCOPED_TRACE(duration);
        calls.clear();
        host->StartRoutine(CommonCoroutine::LerpFactor(duration, RecordFactor()));
        // No frame is stepped here, so both calls must have come from inside StartRoutine.
        ASSERT_EQ(calls.size(), 2u);
        // 0 / -1 is negative zero in floating point, which compares equal to 0.
        EXPECT_EQ(calls[0].value, 0.0f);  // 0 / -1, and 0 rather than NaN for a zero duration
        EXPECT_FALSE(std::isnan(calls[0].value));
        EXPECT_EQ(calls[1].value, 1.0f);
        EXPECT_EQ(Running(), 0);
    }
}

TEST_F(CommonCoroutineTest, LerpFactorCountsScaledGameTime) {
    scene.GetTime().SetTimeScale(0.0f);
    host->StartRoutine(CommonCoroutine::LerpFactor(0.3f, RecordFactor()));
    Frames(2);
    ExpectCalls({{0, 0.0f}, {1, 0.0f}, {2, 0.0f}});  // paused: still reported every frame
    // The routine resumes from the time it had, which is 0. Each frame now adds 0.3 * 0.5 = 0.15
    // s, so the factors are 0.15 / 0.3 = 0.5 and then 1, followed by the closing 1.
    scene.GetTime().SetTimeScale(0.5f);
    Frames(2);
    ExpectCalls({{0, 0.0f}, {1, 0.0f}, {2, 0.0f}, {3, 0.5f}, {4, 1.0f}, {4, 1.0f}});
    EXPECT_EQ(Running(), 0);
}

TEST_F(CommonCoroutineTest, LerpAnimationPassesEveryFactorThroughTheCurveWithoutClamping) {
    // The doubling curve shows that values above 1 pass through: the overshoot 1.2 becomes 2.4.
    // The closing factor goes through the curve too, so the last value is curve(1) = 2 and not 1.
    host->StartRoutine(CommonCoroutine::LerpAnimation(1.0f, [](float t) { return 2.0f * t; }, RecordFactor()));
    Frames(4);
    ExpectCalls({{0, 0.0f}, {1, 0.6f}, {2, 1.2f}, {3, 1.8f}, {4, 2.4f}, {4, 2.0f}});

    calls.clear();
    // The scene has already run four frames, so this routine starts in frame 4 and reaches its 0.3
    // s in frame 5.
    host->StartRoutine(CommonCoroutine::LerpAnimation(0.3f, {}, RecordFactor()));  // no curve: as is
    Frames(1);
    ExpectCalls({{4, 0.0f}, {5, 1.0f}, {5, 1.0f}});
}

TEST_F(CommonCoroutineTest, DelayWaitsInRealTimeOrInScaledTime) {
    // Real time passes 0.5 s in frame 2 at whatever scale. Scaled time at 0.5 gains 0.15 s per
    // frame, so it has 0.45 s after three frames and passes 0.5 s in the fourth. At scale 0 it
    // never gets there, and the routine must still be waiting after ten frames.
    struct Case {
        bool realtime;
        float timeScale;
        std::int64_t firesInFrame;  // 0: not within ten frames
    };
    // A 0.5 s delay at 0.3 s frames.
    const Case cases[] = {
        {true, 1.0f, 2}, {true, 0.5f, 2}, {true, 0.0f, 2},
        {false, 1.0f, 2}, {false, 0.5f, 4}, {false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "realtime " << c.realtime << " scale " << c.timeScale);
        // A scene of its own gives each case a frame count that starts at 0 and a time scale that
        // no other case has touched.
        Engine::Scene local;
        Host& runner = local.CreateGameObject("host").AddComponent<Host>();
        local.GetTime().SetTimeScale(c.timeScale);
        std::vector<std::int64_t> fired;
        runner.StartRoutine(CommonCoroutine::Delay(0.5f, c.realtime, [&] { fired.push_back(local.GetTime().FrameCount()); }));
        for (int i = 0; i < 10; ++i) local.Step(kFrame);
        if (c.firesInFrame == 0) {
            EXPECT_TRUE(fired.empty());
            EXPECT_EQ(local.Routines().CountFor(&runner), 1);
        } else {
            EXPECT_EQ(fired, (std::vector<std::int64_t>{c.firesInFrame}));
            EXPECT_EQ(local.Routines().CountFor(&runner), 0);
        }
    }
}

TEST_F(CommonCoroutineTest, IntervalWhoseStopConditionHoldsAtOnceCallsZeroOnceAndEndsWithoutWaiting) {
    int asked = 0;
    // The condition is true the first time it is asked and also counts how often that happens. The
    // call with 0 comes before the question, so it is made even though the interval is to stop at
    // once.
    host->StartRoutine(CommonCoroutine::Interval(0.5f, false, [&] { return ++asked > 0; }, RecordCount()));
    ExpectCalls({{0, 0.0f}});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Running(), 0);
}

TEST_F(CommonCoroutineTest, IntervalAsksItsStopConditionAfterEveryCallAndCountsWithoutGaps) {
    std::vector<std::string> log;
    int last = -1;
    host->StartRoutine(CommonCoroutine::Interval(
        0.5f, false,
        [&] {
            log.push_back("stop?");
            return last == 3;
        },
        [&](int n) {
            // The number is stored before the stop condition is asked, so the condition sees the
            // call that has just been made and ends the interval right after 3.
            last = n;
            log.push_back(std::to_string(n));
            calls.push_back({Frame(), static_cast<float>(n)});
        }));
    // The last call is due in frame 6. The four frames after it would show any call made too many.
    Frames(10);
    // Each delay starts when the previous one ends: 0.5 s at 0.3 s frames is two frames.
    ExpectCalls({{0, 0.0f}, {2, 1.0f}, {4, 2.0f}, {6, 3.0f}});
    EXPECT_EQ(log, (std::vector<std::string>{"0", "stop?", "1", "stop?", "2", "stop?", "3", "stop?"}));
    EXPECT_EQ(Running(), 0);
}

TEST_F(CommonCoroutineTest, IntervalInRealTimeGoesOnWhilePausedAndInScaledTimeDoesNot) {
    scene.GetTime().SetTimeScale(0.0f);
    std::vector<int> real, scaled;
    host->StartRoutine(CommonCoroutine::Interval(0.5f, true, [] { return false; }, [&](int n) { real.push_back(n); }));
    host->StartRoutine(CommonCoroutine::Interval(0.5f, false, [] { return false; }, [&](int n) { scaled.push_back(n); }));
    // Six frames are 1.8 s of real time. Each 0.5 s delay takes two whole frames, so the calls
    // after 0 fall in frames 2, 4 and 6, while the scaled interval stays in its first delay.
    Frames(6);
    EXPECT_EQ(real, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(scaled, (std::vector<int>{0}));
}

TEST_F(CommonCoroutineTest, IntervalWithoutAStopConditionEndsAfterItsFirstCallWithAnError) {
    // The capture has to exist before the routine starts, because the first call, and with it the
    // missing condition, is reached inside StartRoutine.
    Engine::LogCapture capture;
    host->StartRoutine(CommonCoroutine::Interval(0.5f, false, {}, RecordCount()));
    Frames(4);
    ExpectCalls({{0, 0.0f}});
    EXPECT_EQ(Running(), 0);
    EXPECT_TRUE(capture.Contains("pass one that returns true"));
}

TEST_F(CommonCoroutineTest, WaitRunsTheRoutineToItsEndThenCallsBack) {
    std::vector<std::string> log;
    // The nested delay ends in frame 2, and the outer callback follows in that same frame instead
    // of losing one.
    host->StartRoutine(CommonCoroutine::Wait(CommonCoroutine::Delay(0.5f, false, [&] { log.push_back("delay"); }),
                                             [&] { log.push_back("after " + std::to_string(Frame())); }));
    Frames(1);
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"delay", "after 2"}));
    EXPECT_EQ(Running(), 0);

    // A nested routine that ends in its first step lets the callback run inside StartRoutine.
    log.clear();
    // A negative duration makes the nested routine end at once, and its empty callback is accepted
    // and simply not called.
    host->StartRoutine(CommonCoroutine::Wait(CommonCoroutine::LerpFactor(-1.0f, {}), [&] { log.push_back("now"); }));
    EXPECT_EQ(log, (std::vector<std::string>{"now"}));
}

TEST_F(CommonCoroutineTest, WaitUntilPollsOncePerFrameAndCallsBackOnceWhenThePredicateHolds) {
    int polls = 0;
    bool holds = false;
    host->StartRoutine(CommonCoroutine::WaitUntil(
        [&] {
            ++polls;
            return holds;
        },
        RecordOnce()));
    Frames(3);
    // Three polls after the start and three frames mean one per frame and none inside
    // StartRoutine.
    EXPECT_EQ(polls, 3);
    EXPECT_TRUE(calls.empty());
    holds = true;
    Frames(3);
    // The fourth poll is the one that finds the predicate true. The routine ends there, so the two
    // frames after it add no polls.
    EXPECT_EQ(polls, 4);
    ExpectCalls({{4, 0.0f}});
    EXPECT_EQ(Running(), 0);
}

TEST_F(CommonCoroutineTest, WaitUntilWithoutACallbackEndsQuietly) {
    Engine::LogCapture capture;
    bool holds = false;
    host->StartRoutine(CommonCoroutine::WaitUntil([&] { return holds; }));
    Frames(2);
    EXPECT_EQ(Running(), 1);
    holds = true;
    Frames(1);
    EXPECT_EQ(Running(), 0);
    // Leaving out the callback is a normal use, so not even a warning may be logged.
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(CommonCoroutineTest, AnExceptionInACallbackEndsThatRoutineAndIsLogged) {
    Engine::LogCapture capture;
    int lerpCalls = 0, intervalCalls = 0, untilPolls = 0;
    host->StartRoutine(CommonCoroutine::LerpFactor(1.0f, [&](float) {
        // The second call comes in frame 1, so this throws while the scene is stepping and not
        // inside StartRoutine.
        if (++lerpCalls == 2) throw std::runtime_error("lerp callback broke");
    }));
    host->StartRoutine(CommonCoroutine::Interval(0.3f, false, [] { return false; }, [&](int n) {
        ++intervalCalls;
        if (n == 1) throw std::runtime_error("interval callback broke");  // inside the nested delay
    }));
    // The return type has to be written out: the body has no return statement, so it would be
    // deduced as void and not fit a predicate that gives bool.
    host->StartRoutine(CommonCoroutine::WaitUntil([&]() -> bool {
        ++untilPolls;
        throw std::runtime_error("predicate broke");
    }, RecordOnce()));
    host->StartRoutine(CommonCoroutine::Delay(0.5f, false, RecordOnce()));  // unaffected

    // An exception must not leave scene.Step, since it would then also keep the other routines
    // from being resumed.
    EXPECT_NO_THROW(Frames(5));
    EXPECT_EQ(lerpCalls, 2);
    EXPECT_EQ(intervalCalls, 2);
    EXPECT_EQ(untilPolls, 1);
    ExpectCalls({{2, 0.0f}});  // only the delay called back
    EXPECT_TRUE(capture.Contains("lerp callback broke"));
    EXPECT_TRUE(capture.Contains("interval callback broke"));
    EXPECT_TRUE(capture.Contains("predicate broke"));
    EXPECT_EQ(Running(), 0);
}

TEST_F(CommonCoroutineTest, AStoppedRoutineCallsNothingMore) {
    host->StartRoutine(CommonCoroutine::Delay(0.5f, false, RecordOnce()));
    host->StartRoutine(CommonCoroutine::LerpFactor(1.0f, RecordFactor()));
    host->StartRoutine(CommonCoroutine::Interval(0.3f, true, [] { return false; }, RecordCount()));
    // One frame gets all three routines past their start, so they are stopped in the middle of
    // their waits.
    Frames(1);
    const std::size_t before = calls.size();
    host->StopAllRoutines();
    Frames(5);
    EXPECT_EQ(calls.size(), before);
    EXPECT_EQ(Running(), 0);
}

// A fade that stops itself from its callback (it reached what it needed) gets no final 1, and an
// interval stopped from its callback is not asked its stop condition again.
TEST_F(CommonCoroutineTest, ARoutineStoppedFromItsOwnCallbackCallsNothingMore) {
    struct Case {
        const char* name;
        // A fade of 1 s makes the calls 0, 0.3, 0.6, 0.9 and 1.2 before its closing 1. Call 0
        // stops the routine while StartRoutine is still running it, and call 4 stops it in the
        // very step that would go on to report the 1.
        int stopAtCall;  // the call (counted from 0) whose callback stops the routines
        std::size_t expectedCalls;
    };
    for (const Case c : {Case{"first step", 0, 1}, Case{"later frame", 2, 3}, Case{"overshoot", 4, 5}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        host->StartRoutine(CommonCoroutine::LerpFactor(1.0f, [this, c](float f) {
            calls.push_back({Frame(), f});
            // The call has already been recorded, so the size less one is its number counted from
            // 0.
            if (static_cast<int>(calls.size()) - 1 == c.stopAtCall) host->StopAllRoutines();
        }));
        Frames(6);
        EXPECT_EQ(calls.size(), c.expectedCalls);
        // The overshoot value is 1.2, so a value of exactly 1 could only be the closing call.
        for (const Call& call : calls) EXPECT_NE(call.value, 1.0f);
        EXPECT_EQ(Running(), 0);
    }

    calls.clear();
    int asked = 0;
    host->StartRoutine(CommonCoroutine::Interval(0.3f, false, [&] { ++asked; return false; }, [this](int n) {
        calls.push_back({Frame(), static_cast<float>(n)});
        if (n == 1) host->StopAllRoutines();
    }));
    Frames(6);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(asked, 1);  // after callback(0) only
    EXPECT_EQ(Running(), 0);
}

// Built from locals that are gone when the routine runs: the routine must hold copies.
Routine MakeLerpFromLocals(std::vector<float>& out) {
    // The callback reaches the vector through a pointer held by this shared_ptr. If the routine
    // kept only a reference to the callback, the pointer would be gone once this function returns.
    auto sink = std::make_shared<std::vector<float>*>(&out);
    std::function<void(float)> callback = [sink](float f) { (*sink)->push_back(f); };
    std::function<float(float)> curve = [](float t) { return t * t; };
    return CommonCoroutine::LerpAnimation(0.6f, curve, callback);
}
Routine MakeIntervalFromLocals(std::vector<int>& out) {
    // Capturing a reference parameter by reference binds to the caller's vector, so the lambda
    // stays valid after the return as long as that vector lives. It holds after the calls 0, 1 and
    // 2.
    std::function<bool()> stop = [&out] { return out.size() == 3; };
    std::function<void(int)> callback = [&out](int n) { out.push_back(n); };
    return CommonCoroutine::Interval(0.3f, false, stop, callback);
}

TEST_F(CommonCoroutineTest, RoutinesKeepTheirOwnCopiesOfTheirArguments) {
    std::vector<float> factors;
    std::vector<int> counts;
    host->StartRoutine(MakeLerpFromLocals(factors));
    host->StartRoutine(MakeIntervalFromLocals(counts));
    Frames(3);
    // The factors are 0, 0.5, 1 and the closing 1, squared by the curve to 0, 0.25, 1 and 1.
    ASSERT_EQ(factors.size(), 4u);
    EXPECT_NEAR(factors[1], 0.25f, 1e-5);
    EXPECT_EQ(factors.back(), 1.0f);
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Running(), 0);
}

}  // namespace
}  // namespace Quillon
