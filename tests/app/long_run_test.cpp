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
    const auto report = nlohmann::json::parse(Read(Path("a.json")));
    // The first hotel, also when a quick game has gone on into the next just before the end.
    ASSERT_TRUE(report["levels"].is_array());
    const auto& r = report["levels"][0];
    EXPECT_EQ(r["number"], 1);
    EXPECT_GE(r["roomsUnlocked"]["Normal"].get<int>(), 1);
    EXPECT_EQ(r["zonesUnlocked"], r["zonesTotal"]);
    EXPECT_GE(Sum(r["roomsUnlocked"]), 6);
    for (const auto& [kind, count] : r["groupsServed"].items()) EXPECT_GE(count.get<int>(), 1) << kind;
    for (const auto* ledger : {&report["ledger"], &r["ledger"]}) {
        EXPECT_EQ((*ledger)["imbalance"], 0);
        EXPECT_EQ((*ledger)["inFlight"], 0);
    }
}

TEST_P(LongRun, SixtyMinutesHireAllStaffRaiseEveryUpgradeAndUnlockEveryRoom) {
    auto game = Game("60", "1");
    game.insert(game.end(), {"--report", Path("report.json")});
    ASSERT_EQ(RunGame(game), 0);
    const auto report = nlohmann::json::parse(Read(Path("report.json")));
    // The first hotel, however far the run went on into the next.
    ASSERT_TRUE(report["levels"].is_array());
    const auto& r = report["levels"][0];
    EXPECT_EQ(r["number"], 1);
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

// From a fresh save: the first hotel is completed, the autoplay taps Next on its panel through the
// canvas, and the second hotel is played until two of its zones are open; the money balances in
// each hotel and across the change, and a game started again on that save goes on in the second
// hotel as it was.
TEST_P(LongRun, SixtyMinutesCompleteTheFirstHotelTapNextAndOpenTwoZonesOfTheSecond) {
    const std::string save = Path("save.db");
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "--autoplay-input", GetParam(), "--game-minutes", "60", "--seed", "1", "--save", save,
                       "--analytics", "none", "--report", Path("r.json")}),
              0);
    const auto r = nlohmann::json::parse(Read(Path("r.json")));
    EXPECT_GE(r["panelNextTaps"].get<int>(), 1);
    const auto& levels = r["levels"];
    // A quick game may complete the second hotel too and start the first again.
    ASSERT_GE(levels.size(), 2u);
    const auto& first = levels[0];
    const auto& second = levels[1];
    EXPECT_EQ(first["number"], 1);
    EXPECT_EQ(second["number"], 2);
    EXPECT_EQ(second["name"], "Harbour Grand");
    EXPECT_EQ(r["level"]["number"], levels.back()["number"]);
    EXPECT_TRUE(first["won"].get<bool>());
    EXPECT_EQ(first["roomsUnlocked"], first["roomsTotal"]);
    EXPECT_EQ(first["zonesUnlocked"], first["zonesTotal"]);
    EXPECT_EQ(first["staffHired"], 4);
    EXPECT_FALSE(first["milestones"]["everythingBought"].is_null());
    EXPECT_GE(second["zonesUnlocked"].get<int>(), 2);
    std::size_t minutes = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& level = levels[i];
        EXPECT_EQ(level["ledger"]["imbalance"], 0) << level["name"];
        EXPECT_EQ(level["ledger"]["wealth"], level["ledger"]["wealthInPlay"]) << level["name"];
        EXPECT_FALSE(level["timeline"].empty()) << level["name"];
        for (const auto& record : level["timeline"]) EXPECT_EQ(record["level"], level["number"]);
        minutes += level["timeline"].size();
        // Across each change: the next hotel starts with what the player had and the piles held.
        if (i > 0) {
            const auto& before = levels[i - 1];
            EXPECT_EQ(level["ledger"]["startMoney"].get<int>(), before["ledger"]["money"].get<int>() + before["carriedFromPiles"].get<int>());
        }
    }
    EXPECT_EQ(r["timeline"].size(), minutes);

    const auto& last = levels.back();
    ASSERT_EQ(RunGame({"--headless", "--game-minutes", "0.5", "--save", save, "--analytics", "none", "--report", Path("again.json")}), 0);
    const auto again = nlohmann::json::parse(Read(Path("again.json")));
    EXPECT_EQ(again["level"]["number"], last["number"]);
    EXPECT_EQ(again["zonesUnlocked"], last["zonesUnlocked"]);
    EXPECT_EQ(again["roomsUnlocked"], last["roomsUnlocked"]);
    EXPECT_EQ(again["upgrades"], last["upgrades"]);
    EXPECT_EQ(again["staffHired"], last["staffHired"]);
    EXPECT_EQ(again["ledger"]["startMoney"], last["ledger"]["money"]);
}

INSTANTIATE_TEST_SUITE_P(EverySource, LongRun, ::testing::Values("pointer", "keys", "stick"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
