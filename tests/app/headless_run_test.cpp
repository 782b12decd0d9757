// Whole headless runs of the executable's body: repeatable to the bit, continued on the same
// save, money accounted for, refused content refused before anything is played.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "support/app/GameRun.h"
#include "app/Options.h"

namespace {

using Lodgecraft::TestSupport::RunGame;

// Drives the game's body through RunGame with command-line arguments and judges each run from
// outside: by its exit code, its JSON report and its stderr. Accepted runs must return 0 and then
// have their report read back; refused arguments or content must return 2 and name the cause on
// stderr. Files a test writes go under the fixture's folder, while ":memory:" stands in for a save
// file where nothing has to outlive the run.
class HeadlessRun : public Lodgecraft::TestSupport::FolderTest {
protected:
    HeadlessRun() : FolderTest("lodgecraft-run") {}
    // Runs even when an ASSERT_ has left the test early, so an assets folder set by one test
    // cannot leak into the next one in the same process.
    void TearDown() override {
        ::unsetenv("LODGECRAFT_ASSETS");
        FolderTest::TearDown();
    }
    static std::string Read(const std::string& path) { return Lodgecraft::TestSupport::ReadFile(path); }
    // The parser throws on malformed text, so a truncated report fails the test instead of being
    // compared.
    static nlohmann::json Report(const std::string& path) { return nlohmann::json::parse(Read(path)); }
    static int Sum(const nlohmann::json& byKind) { return Lodgecraft::TestSupport::SumCounts(byKind); }
};

}  // namespace

TEST_F(HeadlessRun, TheSameSeedWritesTheSameReportAndTheLedgerBalances) {
    // "--report" comes last so that each copy below can append its own path as the value.
    const std::vector<std::string> run = {"--headless", "--autoplay", "--game-minutes", "3", "--seed", "7", "--save", ":memory:", "--report"};
    auto first = run, second = run;
    first.push_back(Path("a.json"));
    second.push_back(Path("b.json"));
    ASSERT_EQ(RunGame(first), 0);
    ASSERT_EQ(RunGame(second), 0);
    // Compares raw text, so key order and number formatting have to match as well as the values.
    EXPECT_EQ(Read(Path("a.json")), Read(Path("b.json")));

    const auto report = Report(Path("a.json"));
    EXPECT_EQ(report["seed"], 7);
    EXPECT_EQ(report["ledger"]["imbalance"], 0);
    EXPECT_EQ(report["ledger"]["inFlight"], 0);
    EXPECT_GE(report["roomsUnlocked"]["Normal"].get<int>(), 1);  // the first room is affordable from the start
    EXPECT_GE(Sum(report["groupsServed"]), 1);
    EXPECT_GE(report["income"].get<int>(), 1);
    // 3 game minutes * 60 = 180 seconds; a lower bound leaves room for a run that ends slightly
    // past it.
    EXPECT_GE(report["gameSeconds"].get<double>(), 180.0);
    for (const char* key : {"roomsTotal", "roomsUnlocked", "groupsSpawned", "groupsServed"}) EXPECT_TRUE(report.contains(key)) << key;
}

TEST_F(HeadlessRun, ASecondRunOnTheSameSaveGoesOnWhereTheFirstStopped) {
    // A real file, because the second RunGame has to find what the first one left.
    const std::string save = Path("save.db");
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "--game-minutes", "2", "--save", save, "--report", Path("a.json")}), 0);
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "--game-minutes", "2", "--save", save, "--report", Path("b.json")}), 0);
    const auto a = Report(Path("a.json"));
    const auto b = Report(Path("b.json"));
    EXPECT_EQ(b["ledger"]["startMoney"], a["ledger"]["money"]);
    EXPECT_EQ(b["ledger"]["startRoomPiles"], a["ledger"]["roomPiles"]);
    // At least as many rooms of each type: the second run may buy none, but must not lose any.
    for (const char* type : {"Normal", "Family", "Party"}) EXPECT_GE(b["roomsUnlocked"][type], a["roomsUnlocked"][type]) << type;
    EXPECT_EQ(b["ledger"]["imbalance"], 0);
}

TEST_F(HeadlessRun, StandingStillUnlocksNothingAndSpendsNothing) {
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "idle", "--game-minutes", "1", "--save", ":memory:", "--report", Path("r.json")}), 0);
    const auto report = Report(Path("r.json"));
    // Measured against the run's own starting money, so the test holds whatever that amount is.
    EXPECT_EQ(report["money"], report["ledger"]["startMoney"]);
    EXPECT_EQ(Sum(report["roomsUnlocked"]), 0);
    EXPECT_EQ(Sum(report["groupsSpawned"]), 0);  // no room, no guest
}

TEST_F(HeadlessRun, ARefusedLevelEndsWithItsPathAndPlaysNothing) {
    const auto assets = std::filesystem::path(Lodgecraft::App::AssetsDir());
    // The config is copied unchanged, which leaves the edited level as the only difference from
    // the shipped assets.
    std::filesystem::copy(assets / "config", folder / "config", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "levels");
    auto level = nlohmann::json::parse(Read((assets / "levels/level1.json").string()));
    // Index 1 is the second room, which is why the expected message points at /rooms/1/type.
    level["rooms"][1]["type"] = "Suite";
    // The temporary stream closes at the end of this statement, so the level is fully on disk
    // before the run reads it.
    std::ofstream(Path("levels/level1.json")) << level.dump();
    ::setenv("LODGECRAFT_ASSETS", folder.string().c_str(), 1);
    ::testing::internal::CaptureStderr();
    const int code = RunGame({"--headless", "--game-minutes", "1", "--save", ":memory:", "--report", Path("r.json")});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    // The message must carry the path inside the test's folder, which also shows that the
    // redirected assets were the ones read.
    EXPECT_NE(err.find(Path("levels/level1.json") + ": /rooms/1/type: must be Normal, Family or Party"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(Path("r.json")));
}

TEST_F(HeadlessRun, AnUnknownAutoplayModeIsRefused) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame({"--headless", "--autoplay", "fast"}), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("--autoplay"), std::string::npos);
}

TEST_F(HeadlessRun, TheAutoplaySteersThroughTheSourceAskedForAndRefusesAnyOther) {
    const struct {
        std::vector<std::string> args;
        int exit;
    } cases[] = {
        {{"--autoplay", "--autoplay-input", "mouse"}, 2},
        {{"--autoplay", "--autoplay-input", ""}, 2},
        {{"--autoplay", "--autoplay-input", "Keys"}, 2},
        {{"--autoplay-input", "keys"}, 2},  // steers nothing without the autoplay
    };
    for (const auto& c : cases) {
        auto args = c.args;
        // The common arguments go in front, keeping the case's own at the end; one frame bounds
        // the run should a case be accepted by mistake.
        args.insert(args.begin(), {"--headless", "--frames", "1", "--save", ":memory:"});
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunGame(args), c.exit) << ::testing::PrintToString(c.args);
        // This text is also the start of "--autoplay-input", so a message naming either option
        // passes.
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("--autoplay"), std::string::npos) << ::testing::PrintToString(c.args);
    }
    // Each source plays: the first room is bought within two game minutes.
    for (const char* source : {"pointer", "keys", "stick"}) {
        ASSERT_EQ(RunGame({"--headless", "--autoplay", "--autoplay-input", source, "--game-minutes", "2", "--seed", "3", "--save", ":memory:",
                           "--report", Path(std::string(source) + ".json")}),
                  0)
            << source;
        const auto r = Report(Path(std::string(source) + ".json"));
        // Summed over the room types, since any first room will do.
        EXPECT_GE(Sum(r["roomsUnlocked"]), 1) << source;
        EXPECT_EQ(r["ledger"]["imbalance"], 0) << source;
    }
}
