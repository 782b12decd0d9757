#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

// Known faults: the scheduler polls an Until predicate outside the routine's own step, so what the
// predicate does escapes the routine's error handling and its stop deferral. These fail until the
// scheduler is fixed.

using namespace Engine;

namespace {

class UntilRunner : public Component {
public:
    int frames = 0;
    bool reached = false;

    Routine CR_UntilThrows() {
        co_await Until{[]() -> bool { throw std::runtime_error("predicate broke"); }};
        reached = true;
    }
    Routine CR_UntilStopsItsOwnRoutine() {
        co_await Until{[this] {
            StopAllRoutines();
            return true;
        }};
        reached = true;
    }
    Routine CR_CountFrames() {
        for (;;) {
            co_await NextFrame{};
            ++frames;
        }
    }
};

}  // namespace

TEST(RoutineUntil, APredicateThatThrowsIsLoggedAndEndsOnlyItsRoutine) {
    Scene scene;
    auto& runner = scene.CreateGameObject("runner").AddComponent<UntilRunner>();
    LogCapture capture;
    runner.StartRoutine(runner.CR_UntilThrows());
    runner.StartRoutine(runner.CR_CountFrames());

    EXPECT_NO_THROW(scene.Step(0.1));  // the error stays inside its routine
    EXPECT_NO_THROW(scene.Step(0.1));
    EXPECT_TRUE(capture.Contains("predicate broke"));
    EXPECT_FALSE(runner.reached);
    EXPECT_EQ(runner.frames, 2);
    EXPECT_EQ(scene.Routines().CountFor(&runner), 1);
}

TEST(RoutineUntil, APredicateThatStopsItsOwnRoutineDoesNotResumeIt) {
    // Run in a child process: today the scheduler destroys the predicate while it runs and then
    // resumes the finished task's null handle, which crashes.
    EXPECT_EXIT(
        {
            Scene scene;
            auto& runner = scene.CreateGameObject("runner").AddComponent<UntilRunner>();
            runner.StartRoutine(runner.CR_UntilStopsItsOwnRoutine());
            scene.Step(0.1);
            scene.Step(0.1);
            const bool ok = !runner.reached && scene.Routines().CountFor(&runner) == 0;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
