/*
 * Drives coroutine routines through a scene and checks when they run, stop and release their
 * memory. A Runner component supplies the routines, which report through its log and counter;
 * StartRoutine runs one up to its first wait, and scene.Step then resumes it. The tests count live
 * routines through scene.Routines(), so a routine that has ended but was not removed shows up as
 * well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace Engine;

namespace {

constexpr double kFrame = 0.1;

// A component whose routines write what they do into a log.
class Runner : public Component {
public:
    std::vector<std::string> log;
    int counter = 0;

    Routine CR_Frames(int frames) {
        log.push_back("begin");
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame{};
            log.push_back("frame " + std::to_string(i));
        }
        log.push_back("end");
    }
    // The name is taken by value because a coroutine copies its parameters into its own frame. A
    // reference would depend on the caller's string still existing after the wait.
    Routine CR_Child(std::string name, bool waits) {
        log.push_back(name + " in");
        if (waits) co_await NextFrame{};
        log.push_back(name + " out");
    }
    Routine CR_Parent() {
        log.push_back("parent in");
        co_await CR_Child("a", false);
        log.push_back("after a");
        co_await CR_Child("b", true);
        log.push_back("parent out");
    }
    Routine CR_Seconds(float seconds, bool real) {
        if (real) co_await RealSeconds{seconds};
        else co_await Seconds{seconds};
        log.push_back("waited");
    }
    Routine CR_Until() {
        co_await Until{[this] { return counter >= 3; }};
        log.push_back("until");
    }
    Routine CR_Physics() {
        for (;;) {
            co_await NextPhysicsStep{};
            ++counter;
        }
    }
    Routine CR_Increment() {
        ++counter;
        co_return;
    }
    // No child waits, so each co_await comes straight back to this loop. If every return resumed
    // the parent through a nested call, 200000 children would need that many stack levels.
    Routine CR_ManyChildren(int count) {
        for (int i = 0; i < count; ++i) co_await CR_Increment();
    }
    Routine CR_Throws() {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
    Routine CR_StopsItself() {
        log.push_back("before");
        // The routine is still executing at this call, so its frame cannot be destroyed yet. The
        // stop takes hold at the following co_await, and the last push is not reached.
        StopAllRoutines();
        co_await NextFrame{};
        log.push_back("never");
    }
    // Its destructor counts up, which makes the destruction of a suspended coroutine's frame
    // visible to a test.
    struct Guard {
        int* released;
        ~Guard() { ++*released; }
    };
    Routine CR_Holds(int* released) {
        Guard guard{released};
        // The guard lives in the outer frame while the wait is in the inner one, so stopping has
        // to destroy both.
        co_await CR_Frames(100);
    }
};

struct RoutineFixture : ::testing::Test {
    Scene scene;
    Runner* runner = nullptr;
    void SetUp() override { runner = &scene.CreateGameObject("runner").AddComponent<Runner>(); }
};

}  // namespace

TEST_F(RoutineFixture, FirstStepRunsInsideStartAndEachFrameResumesOnce) {
    runner->StartRoutine(runner->CR_Frames(2));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
    scene.Step(kFrame);
    EXPECT_EQ(runner->log.back(), "frame 0");
    scene.Step(kFrame);
    // The second step logs two entries, because the loop ends after "frame 1" and no further wait
    // comes before "end".
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin", "frame 0", "frame 1", "end"}));
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn) {
    runner->StartRoutine(runner->CR_Parent());
    // Child "a" ends without waiting, so StartRoutine carries on through the parent into "b" and
    // returns only at that child's wait.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"parent in", "a in", "a out", "after a", "b in"}));
    scene.Step(kFrame);
    EXPECT_EQ(runner->log.back(), "parent out");
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, ManyChildrenThatEndAtOnceDoNotGrowTheStack) {
    runner->StartRoutine(runner->CR_ManyChildren(200000));
    EXPECT_EQ(runner->counter, 200000);
}

TEST_F(RoutineFixture, SecondsFollowScaledTimeAndRealSecondsDoNot) {
    runner->StartRoutine(runner->CR_Seconds(0.5f, false));
    runner->StartRoutine(runner->CR_Seconds(0.5f, true));
    scene.GetTime().SetTimeScale(0);
    // Five frames of 0.1 s pass 0.5 s of real time but add nothing to scaled time, so just one of
    // the two waits is over.
    for (int i = 0; i < 5; ++i) scene.Step(kFrame);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"waited"}));  // only the real-time wait
    scene.GetTime().SetTimeScale(1);
    for (int i = 0; i < 4; ++i) scene.Step(kFrame);
    EXPECT_EQ(runner->log.size(), 1u);
    scene.Step(kFrame);  // 0.5 s of summed 0.1 s frames counts as reached
    EXPECT_EQ(runner->log.size(), 2u);
}

TEST_F(RoutineFixture, UntilPollsOncePerFrame) {
    runner->StartRoutine(runner->CR_Until());
    for (int i = 0; i < 3; ++i) {
        scene.Step(kFrame);
        EXPECT_TRUE(runner->log.empty());
        ++runner->counter;
    }
    // The counter rises after each step's poll: the first three polls see 0, 1 and 2, and the
    // fourth sees 3.
    scene.Step(kFrame);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"until"}));
}

TEST_F(RoutineFixture, PhysicsStepWaitsResumeOncePerStep) {
    runner->StartRoutine(runner->CR_Physics());
    scene.Step(0.1);  // five steps of 0.02 s
    EXPECT_EQ(runner->counter, 5);
    scene.Step(0.01);
    EXPECT_EQ(runner->counter, 5);
    // Neither 0.01 s frame fills a 0.02 s physics step alone. The first one's remainder must be
    // carried over for the sixth step to run here.
    scene.Step(0.01);
    EXPECT_EQ(runner->counter, 6);
}

TEST_F(RoutineFixture, StoppingOneOrAllRoutinesAndDeactivation) {
    RoutineHandle a = runner->StartRoutine(runner->CR_Frames(10));
    runner->StartRoutine(runner->CR_Frames(10));
    EXPECT_EQ(scene.Routines().CountFor(runner), 2);
    runner->StopRoutine(a);
    EXPECT_FALSE(a.Valid());
    EXPECT_EQ(scene.Routines().CountFor(runner), 1);
    runner->StopRoutine(a);  // a stale handle stops nothing
    EXPECT_EQ(scene.Routines().CountFor(runner), 1);
    runner->gameObject().SetActive(false);
    EXPECT_EQ(scene.Routines().CountFor(runner), 0);
    // Capturing begins after the deactivation, so the one warning counted comes from starting a
    // routine on an inactive object.
    LogCapture capture;
    EXPECT_FALSE(runner->StartRoutine(runner->CR_Frames(1)).Valid());
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

TEST_F(RoutineFixture, StoppedRoutinesReleaseWhatTheyHoldEvenWhenNested) {
    int released = 0;
    runner->StartRoutine(runner->CR_Holds(&released));
    scene.Step(kFrame);
    EXPECT_EQ(released, 0);
    scene.DestroyImmediate(&runner->gameObject());
    EXPECT_EQ(released, 1);
    // The runner pointer dangles once its object is destroyed, so only the scene and the local
    // counter are read from here on.
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, ARoutineThatStopsItselfEndsAtItsNextWait) {
    runner->StartRoutine(runner->CR_StopsItself());
    scene.Step(kFrame);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, AnErrorInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    LogCapture capture;
    runner->StartRoutine(runner->CR_Throws());
    runner->StartRoutine(runner->CR_Frames(2));
    scene.Step(kFrame);
    scene.Step(kFrame);
    EXPECT_TRUE(capture.Contains("routine broke"));
    // The throwing routine was started first and breaks in the first step; this one still gets
    // both of its frames.
    EXPECT_EQ(runner->log.back(), "end");
}

TEST_F(RoutineFixture, RoutinesStartedDuringTheFramePassWaitForTheNextFrame) {
    struct Starter : Component {
        Runner* runner = nullptr;
        bool done = false;
        Routine CR_StartOther() {
            co_await NextFrame{};
            runner->StartRoutine(runner->CR_Frames(1));
        }
    };
    auto& starter = scene.CreateGameObject("starter").AddComponent<Starter>();
    starter.runner = runner;
    starter.StartRoutine(starter.CR_StartOther());
    scene.Step(kFrame);
    // The new routine runs to its first wait inside StartRoutine. Had the running pass picked it
    // up too, "frame 0" and "end" would already be in the log.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
    scene.Step(kFrame);
    EXPECT_EQ(runner->log.back(), "end");
}
