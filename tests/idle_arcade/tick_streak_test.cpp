#include <gtest/gtest.h>

#include <cmath>

#include "idle_arcade/TickStreak.h"

using IdleArcade::TickStreak;

TEST(TickStreak, PitchRisesAlongAStreakUpToItsCeilingAndResetsAfterAPause) {
    TickStreak streak;
    streak.semitonesPerTick = 1.0f;
    streak.maxTicks = 3;
    streak.resetAfter = 0.5;
    streak.minInterval = 0.05;
    const float semitone = std::pow(2.0f, 1.0f / 12.0f);
    struct Case {
        double at;
        float pitch;  // 0: skipped, too soon after the last one heard
    };
    const Case cases[] = {
        {0.0, 1.0f},
        {0.1, semitone},
        {0.12, 0.0f},  // too close to be heard; the streak goes on
        {0.2, semitone * semitone},
        {0.3, std::pow(semitone, 3.0f)},
        {0.4, std::pow(semitone, 3.0f)},  // held at the ceiling
        {1.0, 1.0f},                      // a pause: a new streak
        {1.1, semitone},
        {0.5, 1.0f},  // a clock going back starts over too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_FLOAT_EQ(streak.Next(c.at), c.pitch);
    }
}

TEST(TickStreak, SkippedTicksKeepTheStreakAliveThroughADenseRun) {
    TickStreak streak;  // the game's defaults
    float last = 0;
    int heard = 0;
    for (int frame = 0; frame < 60; ++frame) {  // a note landing every frame for a second
        const float p = streak.Next(frame / 60.0);
        if (p <= 0) continue;
        EXPECT_GE(p, last);
        last = p;
        ++heard;
    }
    EXPECT_GT(last, 1.2f) << "the streak never rose";
    EXPECT_LT(heard, 30) << "every note of a dense run was heard";
    EXPECT_FLOAT_EQ(streak.Next(5.0), 1.0f);
}
