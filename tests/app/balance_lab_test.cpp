// `lodgecraft balance`: the figures it draws its warnings and milestones from, and whole labs run
// through the executable (short games, a few seeds, in parallel). The 16-seed lab of whole games
// runs only with LODGECRAFT_LONG_RUNS=1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BalanceAnalysis.h"
#include "app/Options.h"
#include "support/app/GameRun.h"

namespace {

namespace fs = std::filesystem;
using Lodgecraft::App::Balance::FindWarnings;
using Lodgecraft::App::Balance::LabRun;
using Lodgecraft::App::Balance::Quantile;
using Lodgecraft::App::Balance::Series;
using Lodgecraft::TestSupport::ReadFile;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A timeline of `minutes` records from per-minute columns (missing columns stay out).
nlohmann::json Timeline(const std::map<std::string, std::vector<double>>& columns) {
    nlohmann::json out = nlohmann::json::array();
    const std::size_t minutes = columns.begin()->second.size();
    for (std::size_t m = 0; m < minutes; ++m) {
        nlohmann::json r = {{"minute", m + 1}};
        for (const auto& [key, values] : columns) {
            if (key == "cheapestOnOffer" && values[m] < 0) r[key] = nullptr;
            else r[key] = values[m];
        }
        out.push_back(r);
    }
    return out;
}

LabRun MakeRun(const nlohmann::json& timeline, int imbalance = 0) {
    LabRun run;
    run.config = "A";
    run.seed = 7;
    run.status = LabRun::Status::Ok;
    run.report = {{"timeline", timeline}, {"ledger", {{"imbalance", imbalance}}}};
    return run;
}

std::vector<std::string> Kinds(const LabRun& run, int minutes) {
    std::vector<std::string> kinds;
    for (const auto& w : FindWarnings(run, minutes)) kinds.push_back(w.kind);
    return kinds;
}

bool Has(const std::vector<std::string>& kinds, const std::string& kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

TEST(BalanceFigures, QuantilesInterpolateAndANeverReachedStepMakesThemNever) {
    const struct {
        std::vector<double> values;
        double q;
        double expected;
    } cases[] = {
        {{4, 1, 3, 2}, 0.5, 2.5},
        {{4, 1, 3, 2}, 0.0, 1},
        {{4, 1, 3, 2}, 1.0, 4},
        {{10, 20}, 0.1, 11},
        {{5}, 0.9, 5},
        {{1, 2, kInf}, 0.5, 2},      // the median is still reached
        {{1, kInf, kInf}, 0.5, kInf},  // most runs never got there
        {{1, 2, kInf}, 0.9, kInf},
    };
    for (const auto& c : cases) EXPECT_EQ(Quantile(c.values, c.q), c.expected) << c.values.size() << " values, q " << c.q;
    EXPECT_TRUE(std::isnan(Quantile({}, 0.5)));
}

TEST(BalanceFigures, IncomePerMinuteIsTheIncreaseAndAMissingMinuteRepeatsTheLast) {
    const nlohmann::json timeline = Timeline({{"income", {10, 30, 30, 75}}, {"money", {5, 6, 7, 8}}});
    EXPECT_EQ(Series(timeline, "incomePerMinute", 4), (std::vector<double>{10, 20, 0, 45}));
    EXPECT_EQ(Series(timeline, "money", 6), (std::vector<double>{5, 6, 7, 8, 8, 8}));
}

TEST(BalanceFigures, AHotelWonAndLeftBeforeTheEndIsNoStall) {
    // Served every minute for 6 minutes, then the hotel was won and the run went on in the next
    // one, which the lab does not watch: its timeline ends there.
    const auto left = MakeRun(Timeline({{"groupsServed", {1, 2, 3, 4, 5, 6}}, {"money", std::vector<double>(6, 50)}}));
    EXPECT_TRUE(FindWarnings(left, 20).empty());
    // Standing still within the minutes it was played still is one.
    const auto stuck = MakeRun(Timeline({{"groupsServed", {1, 1, 1, 1, 1, 1, 1}}}));
    EXPECT_TRUE(Has(Kinds(stuck, 20), "stall"));
}

TEST(BalanceFigures, EachWarningNeedsItsFullStretchAndAHealthyRunHasNone) {
    const std::vector<double> growing = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<double> offer(8, 100);
    // Something bought every minute (left to buy falls), served every minute: nothing to say.
    const LabRun healthy = MakeRun(Timeline({{"groupsServed", growing},
                                         {"money", {10, 20, 10, 20, 10, 20, 10, 20}},
                                         {"cheapestOnOffer", offer},
                                         {"leftToBuy", {20, 19, 18, 17, 16, 15, 14, 13}}}));
    EXPECT_TRUE(FindWarnings(healthy, 8).empty());

    // Served up to minute 2, then nothing for 5 minutes: a stall; 4 minutes is not one yet.
    auto stalled = MakeRun(Timeline({{"groupsServed", {1, 2, 2, 2, 2, 2, 2, 3}}, {"money", std::vector<double>(8, 200)}, {"cheapestOnOffer", offer}}));
    const auto warnings = FindWarnings(stalled, 8);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, "stall");
    EXPECT_EQ(warnings[0].fromMinute, 2);
    EXPECT_EQ(warnings[0].toMinute, 7);
    EXPECT_FALSE(Has(Kinds(MakeRun(Timeline({{"groupsServed", {1, 2, 2, 2, 2, 2, 3, 4}}})), 8), "stall"));
    // Nothing served from the start counts as well.
    EXPECT_TRUE(Has(Kinds(MakeRun(Timeline({{"groupsServed", std::vector<double>(5, 0)}})), 5), "stall"));

    // Money short of the cheapest offer and nothing bought for 5 minutes.
    const LabRun waiting = MakeRun(Timeline({{"groupsServed", growing},
                                         {"money", {10, 20, 30, 40, 50, 60, 70, 80}},
                                         {"cheapestOnOffer", offer},
                                         {"leftToBuy", std::vector<double>(8, 9)}}));
    EXPECT_EQ(Kinds(waiting, 8), std::vector<std::string>{"nothing affordable"});
    // Short of it only four minutes in a row: saving up, not a warning.
    const LabRun saving = MakeRun(Timeline({{"groupsServed", growing},
                                        {"money", {10, 20, 30, 40, 150, 10, 20, 30}},
                                        {"cheapestOnOffer", offer},
                                        {"leftToBuy", {9, 9, 9, 9, 9, 8, 8, 8}}}));
    EXPECT_TRUE(FindWarnings(saving, 8).empty());

    // Everything bought and the money still climbing.
    const LabRun rich = MakeRun(Timeline({{"groupsServed", growing},
                                      {"money", {10, 20, 30, 40, 50, 60, 70, 80}},
                                      {"cheapestOnOffer", std::vector<double>(8, -1)},
                                      {"leftToBuy", std::vector<double>(8, 0)}}));
    const auto piling = FindWarnings(rich, 8);
    ASSERT_EQ(piling.size(), 1u);
    EXPECT_EQ(piling[0].kind, "money piling up");
    EXPECT_NE(piling[0].text.find("nothing left to buy"), std::string::npos) << piling[0].text;

    EXPECT_EQ(Kinds(MakeRun(Timeline({{"groupsServed", growing}}), -12), 8), std::vector<std::string>{"ledger imbalance"});
    LabRun failed;
    failed.status = LabRun::Status::Stalled;
    failed.detail = "no end after 5 s";
    EXPECT_EQ(Kinds(failed, 8), std::vector<std::string>{"run failed"});
}

namespace {

class BalanceLab : public Lodgecraft::TestSupport::FolderTest {
protected:
    BalanceLab() : FolderTest("lodgecraft-balance") {}

    static std::string Binary() {
        const char* bin = std::getenv("LC_BIN_DIR");
        return std::string(bin && *bin ? bin : "build/bin") + "/lodgecraft";
    }
    // Runs the executable with these arguments (and environment assignments before them); its exit code.
    int Lodgecraft(const std::string& args, const std::string& env = "") const {
        const std::string command = env + " '" + Binary() + "' " + args + " > '" + Path("out.txt") + "' 2> '" + Path("err.txt") + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() const { return ReadFile(Path("out.txt")) + ReadFile(Path("err.txt")); }

    // The shipped tuning record with `change` applied, written as NAME.json.
    std::string Config(const std::string& name, void (*change)(nlohmann::json&)) const {
        auto config = nlohmann::json::parse(ReadFile(Lodgecraft::App::AssetsDir() + "/config/game_configs.json"));
        change(config);
        const std::string path = Path(name + ".json");
        std::ofstream(path) << config.dump(2);
        return path;
    }
    static nlohmann::json Json(const fs::path& path) { return nlohmann::json::parse(ReadFile(path)); }

    // The runs of one config in the lab's timelines.json, by seed.
    static std::map<int, nlohmann::json> RunsOf(const nlohmann::json& timelines, const std::string& config) {
        std::map<int, nlohmann::json> out;
        for (const auto& run : timelines) {
            if (run["config"] == config) out[run["seed"].get<int>()] = run;
        }
        return out;
    }
};

void HalveRoomPrices(nlohmann::json& c) {
    for (const char* key : {"normalRoomUnlockingPrice", "familyRoomUnlockingPrice", "partyRoomUnlockingPrice"}) {
        c[key] = c[key].get<int>() / 2;
    }
}

void Unaffordable(nlohmann::json& c) {
    for (auto& [key, value] : c.items()) {
        const bool price = key.find("UnlockingPrice") != std::string::npos || key.find("HiringPrice") != std::string::npos ||
                           key.find("StartPrice") != std::string::npos;
        if (price) value = 100000;
    }
}

void Unchanged(nlohmann::json&) {}

}  // namespace

TEST_F(BalanceLab, HalvedRoomPricesReachEveryRoomSoonerForEverySeed) {
    const std::string a = Config("A", Unchanged), b = Config("B", HalveRoomPrices);
    const fs::path out = folder / "lab";
    ASSERT_EQ(Lodgecraft("balance --config " + a + " --config " + b + " --seeds 3 --game-minutes 4 --jobs 6 --out " + out.string()), 0)
        << Output();
    const auto timelines = Json(out / "timelines.json");
    const auto runsA = RunsOf(timelines, "A"), runsB = RunsOf(timelines, "B");
    ASSERT_EQ(runsA.size(), 3u);
    ASSERT_EQ(runsB.size(), 3u);
    for (const auto& [seed, runA] : runsA) {
        const auto& roomsA = runA["milestones"]["rooms"];
        const auto& roomsB = runsB.at(seed)["milestones"]["rooms"];
        ASSERT_TRUE(roomsA[0].is_number()) << "seed " << seed << " bought no room";
        for (std::size_t k = 0; k < roomsA.size(); ++k) {
            if (!roomsA[k].is_number()) continue;
            ASSERT_TRUE(roomsB[k].is_number()) << "seed " << seed << ": room " << k + 1 << " only with the full prices";
            EXPECT_LT(roomsB[k].get<double>(), roomsA[k].get<double>()) << "seed " << seed << ", room " << k + 1;
        }
    }
    // The page's table says the same: B - A is negative for the rooms A reached.
    const auto summary = Json(out / "summary.json");
    const auto& milestonesB = summary["configs"][1]["milestones"];
    EXPECT_EQ(milestonesB[0]["name"], "room 1 (first)");
    EXPECT_LT(milestonesB[0]["minusBase"].get<double>(), 0);

    // The raw timelines beside the page: a header and a line per run and minute.
    const std::string csv = ReadFile(out / "timelines.csv");
    EXPECT_EQ(csv.rfind("config,seed,status,minute,money,income,roomsUnlocked", 0), 0u);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 2 * 3 * 4);
    const std::string html = ReadFile(out / "index.html");
    EXPECT_NE(html.find("room 1 (first)"), std::string::npos);
    // No address to fetch (a bare "http" may occur inside the embedded plots' base64, ':' cannot).
    EXPECT_EQ(html.find("http:"), std::string::npos) << "the page must open offline";
    EXPECT_EQ(html.find("https:"), std::string::npos) << "the page must open offline";
    EXPECT_EQ(html.find("=\"//"), std::string::npos) << "the page must open offline";
    // Plots come from matplotlib (python3-matplotlib, installed by scripts/setup.sh), embedded in the page.
    ASSERT_EQ(summary["plots"], "drawn") << summary["plots"] << "\n(run scripts/setup.sh)";
    for (const char* png : {"money.png", "incomePerMinute.png", "roomsUnlocked.png", "zonesUnlocked.png", "staffHired.png",
                            "groupsServed.png", "milestones.png"}) {
        EXPECT_EQ(ReadFile(out / png).substr(1, 3), "PNG") << png;
    }
    EXPECT_EQ(std::count(html.begin(), html.end(), '\n') > 0, true);
    std::size_t images = 0;
    for (auto at = html.find("data:image/png;base64,"); at != std::string::npos; at = html.find("data:image/png;base64,", at + 1)) ++images;
    EXPECT_EQ(images, 7u);
}

TEST_F(BalanceLab, ATuningThatCannotProgressIsFlaggedInEveryRunAndTheShippedOneIsNotStalled) {
    const std::string stuck = Config("stuck", Unaffordable);
    const fs::path out = folder / "lab";
    ASSERT_EQ(Lodgecraft("balance --config " + Config("shipped", Unchanged) + " --config " + stuck +
                         " --seeds 2 --game-minutes 6 --jobs 4 --out " + out.string()),
              0)
        << Output();
    const auto summary = Json(out / "summary.json");
    std::map<std::string, std::map<int, std::vector<std::string>>> kinds;
    for (const auto& w : summary["warnings"]) kinds[w["config"]][w["seed"].get<int>()].push_back(w["kind"]);
    for (int seed : {1, 2}) {
        EXPECT_TRUE(Has(kinds["stuck"][seed], "stall")) << "seed " << seed;
        EXPECT_TRUE(Has(kinds["stuck"][seed], "nothing affordable")) << "seed " << seed;
        // The shipped tuning may make the player save up, but its hotel keeps serving.
        EXPECT_FALSE(Has(kinds["shipped"][seed], "stall")) << "seed " << seed;
    }
    EXPECT_NE(Output().find("stuck: WARNINGS: "), std::string::npos) << Output();
    const std::string html = ReadFile(out / "index.html");
    EXPECT_NE(html.find("stuck: stall</b> in 2 of 2 runs"), std::string::npos);
}

TEST_F(BalanceLab, IdleWithStaffHiredEarnsOnlyWhatTheStaffServe) {
    // A hotel with its first rooms, played for three minutes by the autoplay.
    const std::string save = Path("start.db");
    ASSERT_EQ(Lodgecraft("--headless --autoplay --game-minutes 3 --seed 5 --save " + save + " --analytics none"), 0) << Output();
    const std::string common = " --autoplay idle --start-save " + save + " --seeds 2 --game-minutes 2 --jobs 4 --out ";
    ASSERT_EQ(Lodgecraft("balance --hire 4" + common + Path("staff")), 0) << Output();
    ASSERT_EQ(Lodgecraft("balance" + common + Path("alone")), 0) << Output();
    const std::string before = ReadFile(save);
    for (const auto& run : Json(folder / "staff" / "timelines.json")) {
        const auto& last = run["timeline"].back();
        EXPECT_EQ(last["staffHired"], 4);
        EXPECT_GT(last["income"].get<int>(), 0) << "seed " << run["seed"];
        EXPECT_GT(last["groupsServed"].get<int>(), 0) << "seed " << run["seed"];
        // Nobody collects the piles: the player's money stays where the save left it.
        EXPECT_EQ(last["money"], run["timeline"].front()["money"]);
    }
    for (const auto& run : Json(folder / "alone" / "timelines.json")) {
        EXPECT_EQ(run["timeline"].back()["staffHired"], 0);
        EXPECT_EQ(run["timeline"].back()["income"], 0) << "seed " << run["seed"];
    }
    EXPECT_EQ(ReadFile(save), before) << "the start save is only copied";
}

TEST_F(BalanceLab, AStalledRunIsReportedAndFailsTheCommand) {
    const fs::path out = folder / "lab";
    EXPECT_EQ(Lodgecraft("balance --seeds 1 --game-minutes 600 --run-timeout 1 --out " + out.string()), 1) << Output();
    const auto summary = Json(out / "summary.json");
    ASSERT_EQ(summary["runs"].size(), 1u);
    EXPECT_EQ(summary["runs"][0]["status"], "stalled");
    EXPECT_EQ(summary["warnings"][0]["kind"], "run failed");
    EXPECT_NE(ReadFile(out / "index.html").find("stalled"), std::string::npos);
    EXPECT_NE(Output().find("1 failed or stalled"), std::string::npos) << Output();
}

TEST_F(BalanceLab, ATerminatedLabStopsItsGamesWithIt) {
    const fs::path out = folder / "lab";
    const std::string command = "'" + Binary() + "' balance --seeds 2 --jobs 2 --game-minutes 600 --out " + out.string() + " > '" +
                                Path("out.txt") + "' 2> '" + Path("err.txt") + "' & lab=$!; for i in $(seq 600); do ls '" + out.string() + "'/runs/*.log > /dev/null 2>&1 && break; sleep 0.1; done; "
                                "sleep 0.5; kill -TERM $lab; wait $lab; echo $? > '" +
                                Path("code.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(Path("code.txt")), "130\n") << Output();
    EXPECT_NE(Output().find("stopped by a signal"), std::string::npos) << Output();
    // Its games had started (their logs are there), and none is left running: none names the folder.
    EXPECT_TRUE(fs::exists(out / "runs" / "shipped-seed1.log"));
    // The folder is still the lab's: a new lab may use it.
    EXPECT_EQ(Lodgecraft("balance --seeds 1 --game-minutes 1 --out " + out.string()), 0) << Output();
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string cmdline = ReadFile(entry.path() / "cmdline");
        EXPECT_EQ(cmdline.find(out.string()), std::string::npos) << "process " << entry.path().filename().string() << " still runs";
    }
}

TEST_F(BalanceLab, WithoutPythonTheDataIsWrittenAndThePageSaysThePlotsWereSkipped) {
    const fs::path out = folder / "lab";
    ASSERT_EQ(Lodgecraft("balance --seeds 1 --game-minutes 1 --out " + out.string(), "LODGECRAFT_PYTHON=/nonexistent/python3"), 0)
        << Output();
    EXPECT_NE(Output().find("plots skipped"), std::string::npos) << Output();
    EXPECT_NE(ReadFile(out / "index.html").find("plots skipped"), std::string::npos);
    EXPECT_FALSE(ReadFile(out / "timelines.csv").empty());
    EXPECT_FALSE(ReadFile(out / "timelines.json").empty());
    EXPECT_FALSE(fs::exists(out / "money.png"));
}

TEST_F(BalanceLab, BadInputIsRefusedBeforeAnythingRuns) {
    std::ofstream(Path("broken.json")) << "{ not json";
    EXPECT_EQ(Lodgecraft("balance --config " + Path("broken.json") + " --out " + Path("lab")), 2);
    EXPECT_FALSE(fs::exists(folder / "lab" / "runs"));
    EXPECT_EQ(Lodgecraft("balance --config " + Path("missing.json") + " --out " + Path("lab")), 2);
    // A folder of someone else's files is not cleared.
    fs::create_directories(folder / "mine" / "runs");
    std::ofstream(folder / "mine" / "runs" / "keep.txt") << "x";
    EXPECT_EQ(Lodgecraft("balance --seeds 1 --game-minutes 1 --out " + Path("mine")), 2);
    EXPECT_NE(Output().find("neither empty nor"), std::string::npos) << Output();
    EXPECT_TRUE(fs::exists(folder / "mine" / "runs" / "keep.txt"));
    EXPECT_EQ(Lodgecraft("balance --seeds 0 --out " + Path("lab")), 2);
    EXPECT_EQ(Lodgecraft("balance --seeds 1 --autoplay walk --out " + Path("lab")), 2);
    EXPECT_EQ(Lodgecraft("balance --seeds 1 --hire 5 --out " + Path("lab")), 2);
    EXPECT_EQ(Lodgecraft("balance --seeds 1 --start-save " + Path("nothing.db") + " --out " + Path("lab")), 2);
}

// The shipped tuning against halved room prices over whole games: every room sooner on the median.
TEST_F(BalanceLab, LongHalvedRoomPricesBuyTheWholeHotelSooner) {
    const char* flag = std::getenv("LODGECRAFT_LONG_RUNS");
    if (!flag || std::string(flag) != "1") GTEST_SKIP() << "set LODGECRAFT_LONG_RUNS=1 to play the whole games";
    const fs::path out = folder / "lab";
    ASSERT_EQ(Lodgecraft("balance --config " + Config("A", Unchanged) + " --config " + Config("B", HalveRoomPrices) +
                         " --seeds 8 --game-minutes 30 --out " + out.string()),
              0)
        << Output();
    const auto summary = Json(out / "summary.json");
    for (const auto& m : summary["configs"][1]["milestones"]) {
        const std::string name = m["name"];
        if (name.rfind("room ", 0) != 0 || !m["minusBase"].is_number()) continue;
        EXPECT_LT(m["minusBase"].get<double>(), 0) << name;
    }
}
