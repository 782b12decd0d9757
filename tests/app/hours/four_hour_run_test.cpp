// Eight whole games of four game hours each, one game process per seed, all at once; each goes from
// hotel to hotel as they are won. Once a hotel is complete (every room and zone open) it must keep
// going until it is left: every ten game minutes it serves
// groups and earns money, and no group waits at the desk or in a line for more than five game
// minutes. They take many minutes, so they run only with LODGECRAFT_LONG_RUNS=1:
//   LODGECRAFT_LONG_RUNS=1 build/bin/test_app_hours
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "support/app/GameRun.h"

extern char** environ;

namespace {

constexpr int kSeeds = 8;
constexpr int kGameMinutes = 240;
constexpr int kWindowMinutes = 10;
constexpr double kLongestWaitSeconds = 5 * 60;

bool LongRunsWanted() {
    const char* flag = std::getenv("LODGECRAFT_LONG_RUNS");
    return flag && std::string(flag) == "1";
}

class FourHourRun : public Lodgecraft::TestSupport::FolderTest {
protected:
    FourHourRun() : FolderTest("lodgecraft-hours") {}
    void SetUp() override {
        if (!LongRunsWanted()) GTEST_SKIP() << "set LODGECRAFT_LONG_RUNS=1 to play the four-hour games";
        FolderTest::SetUp();
    }
};

// The game's own executable, beside the test programs.
std::string GameExecutable() {
    const char* dir = std::getenv("LC_BIN_DIR");
    return (std::filesystem::path(dir ? dir : "build/bin") / "lodgecraft").string();
}

// Starts the game with `args`, its output into `log`; the process id, or -1.
pid_t Start(const std::vector<std::string>& args, const std::string& log) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

int Sum(const nlohmann::json& byKind) { return Lodgecraft::TestSupport::SumCounts(byKind); }

// Checks one hotel of a game from the minute it is complete (every room and zone open) to the end of
// its stretch (the run's end, or the tap on Next that takes the player to the next hotel). Returns
// the groups served and the game hours watched, or nothing when the stretch is too short to watch.
std::optional<std::pair<double, double>> CheckHotel(const nlohmann::json& level) {
    SCOPED_TRACE(fmt::format("hotel {}", level["number"].get<int>()));
    const int rooms = Sum(level["roomsTotal"]);
    const int zones = level["zonesTotal"].get<int>();
    const auto& timeline = level["timeline"];
    EXPECT_EQ(level["ledger"]["imbalance"], 0);
    std::size_t complete = timeline.size();
    for (std::size_t i = 0; i < timeline.size(); ++i) {
        if (timeline[i]["roomsUnlocked"].get<int>() == rooms && timeline[i]["zonesUnlocked"].get<int>() == zones) {
            complete = i;
            break;
        }
    }
    if (complete + kWindowMinutes >= timeline.size()) return std::nullopt;
    for (std::size_t from = complete; from + kWindowMinutes < timeline.size(); from += kWindowMinutes) {
        const auto& a = timeline[from];
        const auto& b = timeline[from + kWindowMinutes];
        const int start = a["minute"].get<int>();
        EXPECT_GT(b["groupsServed"].get<int>(), a["groupsServed"].get<int>()) << "no group served in minutes " << start << "-" << start + kWindowMinutes;
        EXPECT_GT(b["income"].get<std::int64_t>(), a["income"].get<std::int64_t>()) << "no money earned in minutes " << start << "-" << start + kWindowMinutes;
    }
    for (std::size_t i = complete + 1; i < timeline.size(); ++i) {
        const auto& r = timeline[i];
        EXPECT_LE(r["longestDeskWaitSeconds"].get<double>(), kLongestWaitSeconds) << "a group waited at the desk, minute " << r["minute"];
        EXPECT_LE(r["longestLineWaitSeconds"].get<double>(), kLongestWaitSeconds) << "a group waited in a line, minute " << r["minute"];
    }
    const auto& first = timeline[complete];
    const auto& last = timeline.back();
    return std::make_pair(last["groupsServed"].get<double>() - first["groupsServed"].get<double>(),
                          (last["minute"].get<double>() - first["minute"].get<double>()) / 60.0);
}

// Checks one game's report, hotel by hotel (a won hotel is left for the next through its panel);
// returns the groups it served per game hour in the hotels it watched once complete.
std::optional<double> CheckRun(int seed, const nlohmann::json& report) {
    SCOPED_TRACE(fmt::format("seed {}", seed));
    EXPECT_EQ(static_cast<int>(report["timeline"].size()), kGameMinutes);
    EXPECT_EQ(report["ledger"]["imbalance"], 0);
    double served = 0, hours = 0;
    for (const auto& level : report["levels"]) {
        if (const auto watched = CheckHotel(level)) {
            served += watched->first;
            hours += watched->second;
        }
    }
    if (hours <= 0) {
        // Every hotel was won within ten minutes of being complete: the game kept going from
        // hotel to hotel instead, which is what it must show then.
        const auto& levels = report["levels"];
        EXPECT_GE(levels.size(), 3u) << "no hotel was complete long enough to be watched, and the game did not go round the hotels";
        for (std::size_t i = 0; i + 1 < levels.size(); ++i) EXPECT_TRUE(levels[i]["won"].get<bool>()) << "hotel " << i << " left unwon";
        return std::nullopt;
    }
    return served / hours;
}

}  // namespace

TEST_F(FourHourRun, EightSeedsKeepServingAndNobodyWaitsLongOnceTheHotelIsComplete) {
    const std::string game = GameExecutable();
    ASSERT_TRUE(std::filesystem::exists(game)) << game;
    std::vector<pid_t> games;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const std::string name = "seed" + std::to_string(seed);
        const pid_t pid = Start({game, "--headless", "--autoplay", "--game-minutes", std::to_string(kGameMinutes), "--seed",
                                 std::to_string(seed), "--save", ":memory:", "--report", Path(name + ".json")},
                                Path(name + ".log"));
        EXPECT_GT(pid, 0) << "could not start " << game;
        games.push_back(pid);
    }
    for (int i = 0; i < kSeeds; ++i) {
        if (games[static_cast<std::size_t>(i)] <= 0) continue;
        int status = 0;
        ::waitpid(games[static_cast<std::size_t>(i)], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "seed " << i + 1 << " ended with status " << status;
    }
    std::string figures = "groups served per game hour once complete:";
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const std::string name = "seed" + std::to_string(seed);
        const auto text = Lodgecraft::TestSupport::ReadFile(Path(name + ".json"));
        if (text.empty()) {
            ADD_FAILURE() << "seed " << seed << " wrote no report";
            continue;
        }
        const auto served = CheckRun(seed, nlohmann::json::parse(text));
        figures += served ? fmt::format(" {}:{:.0f}", seed, *served) : fmt::format(" {}:-", seed);
    }
    std::cout << figures << "\n";
    RecordProperty("servedPerHour", figures);
}
