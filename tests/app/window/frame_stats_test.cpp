/*
 * Feeds made-up frame times to FrameStats, given in seconds, and checks the summaries, which come
 * out in milliseconds, along with the JSON form. Frames are added one by one, and the warm-up
 * split shows when a summary is read.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/window/FrameStats.h"

using Lodgecraft::App::FrameStats;

TEST(FrameStats, SummariesLeaveOutTheWarmUpAndUseNearestRanks) {
    FrameStats stats;
    stats.warmUpFrames = 2;
    EXPECT_EQ(stats.Work().count, 0u);  // nothing yet: zeros, not a crash
    stats.Add(0.500, 0, 40, 0, 0);      // warm-up: shaders, glyphs
    stats.Add(0.200, 0.5, 40, 0, 0);
    // Work times run from 1 to 100 ms, so a rank equals its value: rank 50 of 100 gives 50 ms,
    // where interpolating would give 50.5. Draw calls alternate between 10 and 20, so a worst of
    // 40 would mean a warm-up frame had slipped in.
    for (int i = 1; i <= 100; ++i) stats.Add(i / 1000.0, i / 1000.0, i % 2 ? 10 : 20, i, 0);

    const FrameStats::Summary w = stats.Work();
    EXPECT_EQ(w.count, 100u);
    EXPECT_DOUBLE_EQ(w.median, 50);
    EXPECT_DOUBLE_EQ(w.p95, 95);
    EXPECT_DOUBLE_EQ(w.p99, 99);
    EXPECT_DOUBLE_EQ(w.worst, 100);
    EXPECT_DOUBLE_EQ(w.mean, 50.5);
    EXPECT_DOUBLE_EQ(stats.WarmUpWorst(), 500);
    EXPECT_DOUBLE_EQ(stats.DrawCalls().worst, 20);

    const auto j = nlohmann::json::parse(stats.ToJson());
    EXPECT_EQ(j["frames"], 102);
    EXPECT_EQ(j["warmUpFrames"], 2);
    EXPECT_DOUBLE_EQ(j["workMs"]["median"].get<double>(), 50);
}

TEST(FrameStats, AShortRunIsSummarisedWholeAndBrokenTimesAreLeftOut) {
    FrameStats stats;  // 30 warm-up frames, more than the run has
    stats.Add(0.004, 0.016, 5, 1, 1);
    stats.Add(std::nan(""), 0.016, 5, 1, 1);
    stats.Add(0.002, 0.016, 5, 1, 1);
    const FrameStats::Summary w = stats.Work();
    EXPECT_EQ(w.count, 2u);
    // Of the two times left, 2 and 4 ms, the nearest rank for one half is the first, so the median
    // is 2 and not their average of 3.
    EXPECT_DOUBLE_EQ(w.median, 2);
    EXPECT_DOUBLE_EQ(w.worst, 4);
}
