#include <gtest/gtest.h>

#include <string>

#include "app/samples/Samples.h"
#include "platform/core/Log.h"

namespace Lodgecraft::App::Samples {
namespace {

std::string Errors(const Engine::LogCapture& log) {
    std::string text;
    for (const Engine::LogLine& line : log.Lines()) {
        if (line.level == Engine::LogLevel::Error) text += line.message + "\n";
    }
    return text;
}

TEST(Samples, TheListNamesEverySample) {
    EXPECT_EQ(SampleNames(), (std::vector<std::string>{"patrol", "thirdperson", "tabs", "list", "bezier"}));
}

class EverySample : public ::testing::TestWithParam<std::string> {};

// Ten seconds at 60 frames a second, with each sample's own check of what it shows.
TEST_P(EverySample, RunsTenSecondsHeadlessWithoutAnError) {
    Engine::LogCapture log;
    EXPECT_EQ(RunSampleHeadless(GetParam(), 600, 7), 0) << Errors(log);
}

INSTANTIATE_TEST_SUITE_P(Samples, EverySample, ::testing::ValuesIn(SampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(Samples, AnUnknownNameOrFrameCountIsRefusedWithTheNamesToChooseFrom) {
    Engine::LogCapture log;
    EXPECT_EQ(RunSampleHeadless("castle", 10, 1), 2);
    EXPECT_TRUE(log.Contains("patrol, thirdperson, tabs, list, bezier"));
    EXPECT_EQ(RunSampleHeadless("tabs", -1, 1), 2);
}

TEST(Samples, ASampleRunsAgainInTheSameProcessFromAFreshScene) {
    // The rig's Instance and every other scene-wide reference must not leak from one run to the next.
    Engine::LogCapture log;
    EXPECT_EQ(RunSampleHeadless("patrol", 300, 3), 0) << Errors(log);
    EXPECT_EQ(RunSampleHeadless("thirdperson", 300, 3), 0) << Errors(log);
    EXPECT_EQ(RunSampleHeadless("thirdperson", 300, 3), 0) << Errors(log);
}

}  // namespace
}  // namespace Lodgecraft::App::Samples
