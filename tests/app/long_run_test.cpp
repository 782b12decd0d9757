// Whole games of 20 and 60 game minutes from a fresh save, through the executable's body, once for
// each way the autoplay can steer (a drag, the keys, a controller's stick): every game must be
// playable with any of them. Each game is a test of its own, so ctest runs them side by side. They
// take up to half a minute each, so they run only with LODGECRAFT_LONG_RUNS=1 (the rest of the
// suite stays fast):
//   LODGECRAFT_LONG_RUNS=1 build/bin/test_app --gtest_filter='*LongRun.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "support/app/GameRun.h"

namespace {

bool LongRunsWanted() {
    const char* flag = std::getenv("LODGECRAFT_LONG_RUNS");
    return flag && std::string(flag) == "1";
}

using Lodgecraft::TestSupport::RunGame;

class LongRun : public Lodgecraft::TestSupport::FolderTest, public ::testing::WithParamInterface<const char*> {
protected:
    LongRun() : FolderTest("lodgecraft-long") {}
    void SetUp() override {
        if (!LongRunsWanted()) GTEST_SKIP() << "set LODGECRAFT_LONG_RUNS=1 to play the whole games";
        FolderTest::SetUp();
    }
    static std::string Read(const std::string& path) { return Lodgecraft::TestSupport::ReadFile(path); }
    static int Sum(const nlohmann::json& byKind) { return Lodgecraft::TestSupport::SumCounts(byKind); }
    // The command line of a game steered through this test's source.
    static std::vector<std::string> Game(const char* minutes, const char* seed) {
        return {"--headless", "--autoplay", "--autoplay-input", GetParam(), "--game-minutes", minutes, "--seed", seed, "--save", ":memory:"};
    }
};

}  // namespace

TEST_P(LongRun, TwentyMinutesOpenEveryZoneServeEveryKindAndRepeatWithTheSameSeed) {
    auto first = Game("20", "11"), second = Game("20", "11");
    first.insert(first.end(), {"--report", Path("a.json")});
    second.insert(second.end(), {"--report", Path("b.json")});
    ASSERT_EQ(RunGame(first), 0);
    ASSERT_EQ(RunGame(second), 0);
    EXPECT_EQ(Read(Path("a.json")), Read(Path("b.json")));
    const auto r = nlohmann::json::parse(Read(Path("a.json")));
    EXPECT_GE(r["roomsUnlocked"]["Normal"].get<int>(), 1);
    EXPECT_EQ(r["zonesUnlocked"], r["zonesTotal"]);
    EXPECT_GE(Sum(r["roomsUnlocked"]), 6);
    for (const auto& [kind, count] : r["groupsServed"].items()) EXPECT_GE(count.get<int>(), 1) << kind;
    EXPECT_EQ(r["ledger"]["imbalance"], 0);
    EXPECT_EQ(r["ledger"]["inFlight"], 0);
}

TEST_P(LongRun, SixtyMinutesHireAllStaffRaiseEveryUpgradeAndUnlockEveryRoom) {
    auto game = Game("60", "1");
    game.insert(game.end(), {"--report", Path("r.json")});
    ASSERT_EQ(RunGame(game), 0);
    const auto r = nlohmann::json::parse(Read(Path("r.json")));
    for (const char* flag : {"firstZone", "firstRoom", "upgradeDesk"}) EXPECT_TRUE(r["introduction"][flag].get<bool>()) << flag;
    EXPECT_EQ(r["staffHired"], 4);
    for (const auto& [upgrade, level] : r["upgrades"].items()) EXPECT_GE(level.get<int>(), 1) << upgrade;
    EXPECT_EQ(r["roomsUnlocked"], r["roomsTotal"]);
    EXPECT_EQ(r["zonesUnlocked"], r["zonesTotal"]);
    EXPECT_GT(r["roomsCleanedByStaff"].get<int>(), 0);
    EXPECT_GT(r["ledger"]["spentInMenu"].get<int>(), 0);
    EXPECT_EQ(r["ledger"]["imbalance"], 0);
    EXPECT_EQ(r["ledger"]["inFlight"], 0);
}

INSTANTIATE_TEST_SUITE_P(EverySource, LongRun, ::testing::Values("pointer", "keys", "stick"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
