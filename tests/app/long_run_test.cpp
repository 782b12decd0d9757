// Whole games of 20 and 60 game minutes from a fresh save, through the executable's body. They take
// a minute or more, so they run only with LODGECRAFT_LONG_RUNS=1 (the rest of the suite stays fast):
//   LODGECRAFT_LONG_RUNS=1 build/bin/test_app --gtest_filter='LongRun.*'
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

class LongRun : public Lodgecraft::TestSupport::FolderTest {
protected:
    LongRun() : FolderTest("lodgecraft-long") {}
    void SetUp() override {
        if (!LongRunsWanted()) GTEST_SKIP() << "set LODGECRAFT_LONG_RUNS=1 to play the whole games";
        FolderTest::SetUp();
    }
    static std::string Read(const std::string& path) { return Lodgecraft::TestSupport::ReadFile(path); }
    static int Sum(const nlohmann::json& byKind) { return Lodgecraft::TestSupport::SumCounts(byKind); }
};

}  // namespace

TEST_F(LongRun, TwentyMinutesOpenEveryZoneServeEveryKindAndRepeatWithTheSameSeed) {
    const std::vector<std::string> run = {"--headless", "--autoplay", "--game-minutes", "20", "--seed", "11", "--save", ":memory:", "--report"};
    auto first = run, second = run;
    first.push_back(Path("a.json"));
    second.push_back(Path("b.json"));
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

TEST_F(LongRun, SixtyMinutesHireAllStaffRaiseEveryUpgradeAndUnlockEveryRoom) {
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "--game-minutes", "60", "--seed", "1", "--save", ":memory:", "--report", Path("r.json")}), 0);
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
