// The game killed with SIGKILL at random moments of autoplay runs on a SQLite save loses no money
// (half of the kills at a random time, half as soon as money is in flight):
// after each kill the save is reopened (a run of 0 frames with a report) and its wealth must be the
// wealth of the last frame the killed game committed. The killed game writes its wealth, counted
// from the running pieces, to a wealth log before each frame's commit, so the save holds the frame
// of the last line or the one before it. Chains of kills run on their own saves in parallel; each
// chain plays a few minutes first and then goes on where its last kill left it, so the kills fall
// into a hotel where money moves often.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/app/GameRun.h"

extern char** environ;

namespace {

constexpr int kChains = 8;
constexpr int kKillsPerChain = 13;  // 104 kills in all
constexpr int kShortestRunMs = 1;
constexpr int kLongestRunMs = 700;
constexpr int kWarmUpMinutes = 5;
constexpr int kLongestWaitForFlightMs = 5000;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Under the sanitizers each of the ~220 processes is several times slower: there the test is a
// long run.
bool Wanted() {
    const char* flag = std::getenv("LODGECRAFT_LONG_RUNS");
    return !kSanitized || (flag && std::string(flag) == "1");
}

std::string Binary() {
    const char* dir = std::getenv("LC_BIN_DIR");
    return std::string(dir ? dir : "build/bin") + "/lodgecraft";
}

// Starts the game with these arguments, its output thrown away; the process id, or -1.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> all = {Binary()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

struct LogLine {
    std::int64_t frame;
    std::int64_t wealth;
    std::int64_t inFlight;
};

// The complete lines of a wealth log (a line cut by the kill is left out).
std::vector<LogLine> ReadLog(const std::string& path) {
    std::vector<LogLine> lines;
    const std::string text = Lodgecraft::TestSupport::ReadFile(path);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
        std::istringstream line(text.substr(start, end - start));
        LogLine l{};
        if (line >> l.frame >> l.wealth >> l.inFlight) lines.push_back(l);
    }
    return lines;
}

class MoneyKill : public Lodgecraft::TestSupport::FolderTest {
protected:
    MoneyKill() : FolderTest("lodgecraft-money-kill") {}

    struct Tally {
        int kills = 0;
        int killedAfterLoad = 0;  // kills that fell after the level was up
        int wealthChanges = 0;    // runs whose wealth moved before the kill
        int inFlight = 0;         // kills that fell while money was in flight
    };

    // One chain: kill after kill on one save. Failures are collected as messages.
    void RunChain(int chain, Tally& tally, std::vector<std::string>& failures) {
        std::mt19937 random(1234u + static_cast<unsigned>(chain));
        std::uniform_int_distribution<int> delay(kShortestRunMs, kLongestRunMs);
        const std::string save = Path("save" + std::to_string(chain) + ".db");
        const std::string log = Path("wealth" + std::to_string(chain) + ".log");
        const std::string report = Path("report" + std::to_string(chain) + ".json");
        const auto fail = [&](int kill, const std::string& what) {
            failures.push_back("chain " + std::to_string(chain) + ", kill " + std::to_string(kill) + ": " + what);
        };
        const auto reopen = [&](int kill) -> std::optional<std::int64_t> {
            std::filesystem::remove(report);
            const pid_t pid = Spawn({"--headless", "--frames", "0", "--save", save, "--analytics", "none", "--no-ads",
                                     "--report", report});
            const int code = pid < 0 ? -1 : Wait(pid);
            if (code != 0) {
                fail(kill, "reopening the save ended with code " + std::to_string(code));
                return std::nullopt;
            }
            const auto r = nlohmann::json::parse(Lodgecraft::TestSupport::ReadFile(report), nullptr, false);
            if (r.is_discarded() || !r.contains("ledger")) {
                fail(kill, "the reopened game wrote no readable report");
                return std::nullopt;
            }
            const auto& ledger = r["ledger"];
            if (ledger["wealth"] != ledger["wealthInPlay"] || ledger["imbalance"] != 0) {
                fail(kill, "the reopened game's ledger is off: " + ledger.dump());
            }
            return ledger["wealth"].get<std::int64_t>();
        };

        // A few minutes played to the end first: rooms open and guests paying, so money moves often.
        const pid_t warmUp = Spawn({"--headless", "--autoplay", "--game-minutes", std::to_string(kWarmUpMinutes), "--seed",
                                    std::to_string(chain), "--save", save, "--analytics", "none", "--no-ads"});
        if (warmUp < 0 || Wait(warmUp) != 0) {
            fail(-1, "the first game did not end well");
            return;
        }
        std::optional<std::int64_t> wealth = reopen(-1);
        if (!wealth) return;
        for (int kill = 0; kill < kKillsPerChain; ++kill) {
            std::filesystem::remove(log);
            const pid_t pid = Spawn({"--headless", "--autoplay", "--game-minutes", "30", "--seed", std::to_string(chain * 100 + kill),
                                     "--save", save, "--analytics", "none", "--no-ads", "--wealth-log", log});
            if (pid < 0) {
                fail(kill, "the game could not be started");
                return;
            }
            // The moments counted from when the level is up (the log's first line): a slow build
            // (sanitizers, a busy machine) still gets its kills in play.
            const auto loading = std::chrono::steady_clock::now();
            while (ReadLog(log).empty() && std::chrono::steady_clock::now() - loading < std::chrono::seconds(20)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (kill % 2 == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
            } else {
                // Every other kill waits for money in flight (a pile being collected, a slot being
                // paid), the moments a kill used to lose money; it falls at once, mid-flight.
                const auto start = std::chrono::steady_clock::now();
                const auto earliest = start + std::chrono::milliseconds(delay(random) / 4);
                const auto latest = start + std::chrono::milliseconds(kLongestWaitForFlightMs);
                for (;;) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    const auto now = std::chrono::steady_clock::now();
                    if (now >= latest) break;
                    if (now < earliest) continue;
                    const std::vector<LogLine> seen = ReadLog(log);
                    if (!seen.empty() && seen.back().inFlight > 0) break;
                }
            }
            ::kill(pid, SIGKILL);
            const int code = Wait(pid);
            if (code != 128 + SIGKILL) fail(kill, "the game ended by itself with code " + std::to_string(code));
            ++tally.kills;

            const std::vector<LogLine> lines = ReadLog(log);
            const std::int64_t before = *wealth;
            wealth = reopen(kill);
            if (!wealth) return;
            if (lines.empty()) {
                // Killed before the level was up: nothing was played, nothing may have changed.
                if (*wealth != before) fail(kill, "killed before playing, the wealth went from " + std::to_string(before) + " to " + std::to_string(*wealth));
                continue;
            }
            ++tally.killedAfterLoad;
            if (lines.back().wealth != lines.front().wealth) ++tally.wealthChanges;
            if (lines.back().inFlight > 0) ++tally.inFlight;
            if (lines.front().frame != 0 || lines.front().wealth != before) {
                fail(kill, "the game started with a wealth of " + std::to_string(lines.front().wealth) + ", the save held " +
                               std::to_string(before));
            }
            // The save holds the frame of the last line or, killed in that frame's commit, the one before.
            const LogLine& last = lines.back();
            const std::int64_t previous = lines.size() > 1 ? lines[lines.size() - 2].wealth : last.wealth;
            if (*wealth != last.wealth && *wealth != previous) {
                fail(kill, "the reopened save holds " + std::to_string(*wealth) + ", the game had committed " +
                               std::to_string(last.wealth) + " at frame " + std::to_string(last.frame) + " (before it " +
                               std::to_string(previous) + ")");
            }
        }
    }
};

}  // namespace

TEST_F(MoneyKill, KillingTheGameAtRandomMomentsLosesNoMoney) {
    if (!Wanted()) GTEST_SKIP() << "a sanitizer build: set LODGECRAFT_LONG_RUNS=1 to kill the game 104 times";
    ASSERT_TRUE(std::filesystem::exists(Binary())) << Binary() << " is not built";
    std::vector<Tally> tallies(kChains);
    std::vector<std::vector<std::string>> failures(kChains);
    std::vector<std::thread> chains;
    for (int c = 0; c < kChains; ++c) chains.emplace_back([&, c] { RunChain(c, tallies[static_cast<std::size_t>(c)], failures[static_cast<std::size_t>(c)]); });
    for (auto& t : chains) t.join();

    Tally all;
    for (const Tally& t : tallies) {
        all.kills += t.kills;
        all.killedAfterLoad += t.killedAfterLoad;
        all.wealthChanges += t.wealthChanges;
        all.inFlight += t.inFlight;
    }
    for (const auto& chain : failures) {
        for (const std::string& f : chain) ADD_FAILURE() << f;
    }
    EXPECT_GE(all.kills, 100);
    // Most kills must fall in play, and some with money in flight, or the test shows nothing.
    EXPECT_GE(all.killedAfterLoad, all.kills / 2);
    EXPECT_GE(all.wealthChanges, all.kills / 5);
    EXPECT_GE(all.inFlight, all.kills / 8);
    std::printf("%d kills, %d in play, %d after the wealth moved, %d with money in flight\n", all.kills, all.killedAfterLoad,
                all.wealthChanges, all.inFlight);
}
