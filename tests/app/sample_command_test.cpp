// The sample subcommand of the executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "support/app/GameRun.h"

namespace {

using Lodgecraft::TestSupport::RunGame;

}  // namespace

TEST(SampleCommand, ListsTheSamplesAndRunsOneHeadless) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunGame({"sample", "--list"}), 0);
    const std::string listed = ::testing::internal::GetCapturedStdout();
    for (const char* name : {"patrol", "thirdperson", "tabs", "list", "bezier"}) EXPECT_NE(listed.find(name), std::string::npos) << name;
    EXPECT_EQ(RunGame({"sample", "tabs", "--headless", "--frames", "120"}), 0);
}

TEST(SampleCommand, RefusesAnUnknownOrMissingName) {
    ::testing::internal::CaptureStderr();
    // An unknown name and a missing one both end with code 2; the captured stderr is dropped
    // unread, which only keeps the refusals out of the test output.
    EXPECT_EQ(RunGame({"sample", "nosuch", "--headless", "--frames", "1"}), 2);
    EXPECT_EQ(RunGame({"sample"}), 2);
    ::testing::internal::GetCapturedStderr();
}

TEST(SampleCommand, WritesAScreenshotOfTheWindow) {
    const auto path = std::filesystem::temp_directory_path() / "lodgecraft-sample-bezier.png";
    // A picture left by an earlier run would pass the size check below, so it goes first; remove
    // accepts a path that does not exist.
    std::filesystem::remove(path);
    ASSERT_EQ(RunGame({"sample", "bezier", "--frames", "20", "--screenshot", path.string()}), 0);
    // file_size throws when there is no file, so a missing picture fails the test too.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
}
