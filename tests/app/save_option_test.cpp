// The --save option of the executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "support/app/GameRun.h"
#include "platform/store/SqliteStore.h"

namespace {

using Lodgecraft::TestSupport::RunGame;

class SaveOption : public Lodgecraft::TestSupport::FolderTest {
protected:
    SaveOption() : FolderTest("lodgecraft-app") {}
};

}  // namespace

TEST_F(SaveOption, AnUnusablePathEndsWithOneLineAndCodeTwo) {
    // A plain file stands where the save's parent folder would have to be, so the save cannot be
    // created; the temporary stream closes with this statement, before the game runs.
    std::ofstream(folder / "afile") << "x";
    const auto save = folder / "afile" / "save.db";
    ::testing::internal::CaptureStderr();
    const int code = RunGame({"--headless", "--frames", "1", "--save", save.string()});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    // rfind from position 0 matches only at the very start: 0 with the prefix there, npos
    // otherwise.
    EXPECT_EQ(err.rfind("lodgecraft: ", 0), 0u) << err;
    EXPECT_NE(err.find((folder / "afile").string()), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(SaveOption, AGivenPathIsCreatedAndMemoryLeavesNoFile) {
    const auto save = folder / "nested" / "save.db";
    EXPECT_EQ(RunGame({"--headless", "--frames", "3", "--save", save.string()}), 0);
    EXPECT_TRUE(std::filesystem::exists(save));
    Engine::SqliteStore reopened(save);  // a readable save, closed cleanly by the game

    const auto before = std::filesystem::current_path();
    // Taken as a file name, ":memory:" would be relative and land in the working directory, so the
    // game runs from the folder the last check looks in.
    std::filesystem::current_path(folder);
    // EXPECT, not ASSERT: a wrong code must not return before the process-wide working directory
    // is restored.
    EXPECT_EQ(RunGame({"--headless", "--frames", "3", "--save", ":memory:"}), 0);
    std::filesystem::current_path(before);
    EXPECT_FALSE(std::filesystem::exists(folder / ":memory:"));
}
