// A writer process killed at a random moment leaves the save at its last completed frame, whole.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "TempFolder.h"

using namespace Engine;

namespace {

constexpr int kKeys = 40;

// Frame k writes every key with values derived from k; odd frames also hold "odd", even ones
// delete it; text lengths vary so that rows move between pages.
void WriteFrame(KeyValueStore& store, int k) {
    store.SetInt("frame", k);
    for (int i = 0; i < kKeys; ++i) {
        store.SetInt(fmt::format("int {}", i), k * 1000 + i);
        store.SetFloat(fmt::format("float {}", i), static_cast<float>(k) + static_cast<float>(i) * 0.25f);
        store.SetString(fmt::format("text {}", i), fmt::format("frame {} key {} {}", k, i, std::string((k + i) % 9 * 20, 'p')));
    }
    if (k % 2 == 1) store.SetInt("odd", k);
    else store.DeleteKey("odd");
}

void ExpectFrame(const KeyValueStore& store, int k) {
    SCOPED_TRACE(::testing::Message() << "frame " << k);
    int wrong = 0;
    for (int i = 0; i < kKeys; ++i) {
        if (k == 0) {
            wrong += store.HasKey(fmt::format("int {}", i)) + store.HasKey(fmt::format("float {}", i)) +
                     store.HasKey(fmt::format("text {}", i));
            continue;
        }
        wrong += store.GetInt(fmt::format("int {}", i), -1) != k * 1000 + i;
        wrong += store.GetFloat(fmt::format("float {}", i), -1.0f) != static_cast<float>(k) + static_cast<float>(i) * 0.25f;
        wrong += store.GetString(fmt::format("text {}", i), "") !=
                 fmt::format("frame {} key {} {}", k, i, std::string((k + i) % 9 * 20, 'p'));
    }
    EXPECT_EQ(wrong, 0) << "values of other frames are mixed in";
    EXPECT_EQ(store.HasKey("odd"), k % 2 == 1);
    EXPECT_EQ(store.GetInt("odd", 0), k % 2 == 1 ? k : 0);
}

// The child: continues the save frame after frame and reports each committed frame on `report`.
[[noreturn]] void RunWriter(const std::filesystem::path& save, int report) {
    try {
        Log::SetConsoleLevel(LogLevel::Error);
        // Frequent checkpoints, so that kills land in them too.
        SqliteStore store(save, SqliteStore::Options{0.002});
        for (int k = store.GetInt("frame", 0) + 1;; ++k) {
            WriteFrame(store, k);
            store.Commit();
            if (::write(report, &k, sizeof k) != static_cast<ssize_t>(sizeof k)) break;  // the test is gone
        }
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(0);
}

bool ReadReport(int fd, int& frame, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    return ::read(fd, &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame);
}

}  // namespace

TEST(SqliteStoreKill, AKilledWriterLeavesItsLastCommittedFrameWhole) {
    TempFolder folder;
    const auto save = folder / "save.db";
    std::mt19937 random(20240611);
    // One file through every round: each writer first recovers what the previous kill left.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(save, fds[1]);
        }
        ::close(fds[1]);

        const int reports = std::uniform_int_distribution<int>(3, 120)(random);
        int last = -1;
        for (int i = 0; i < reports; ++i) {
            int frame = 0;
            if (!ReadReport(fds[0], frame, 10000)) break;
            last = frame;
        }
        // Land anywhere inside a frame: between writes, inside the commit or a checkpoint.
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 400)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        int frame = 0;
        while (ReadReport(fds[0], frame, 0)) last = frame;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself, status " << status;
        ASSERT_GE(last, 1) << "the writer reported no frame";

        LogCapture log;
        SqliteStore store(save);
        EXPECT_EQ(log.Lines().size(), 0u) << log.Lines()[0].message;
        const int saved = store.GetInt("frame", 0);
        // Every reported commit survived; the frame in flight is there whole or not at all.
        EXPECT_GE(saved, last);
        EXPECT_LE(saved, last + 1);
        ExpectFrame(store, saved);
    }
    for (const auto& name : folder.Entries()) EXPECT_TRUE(name == "save.db" || name == "save.db-wal") << name;
}
