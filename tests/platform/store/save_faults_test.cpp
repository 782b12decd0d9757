// The save under faults from outside: a disk that refuses writes, and two games opening one save
// at the same moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreError.h"
#include "TempFolder.h"

using namespace Engine;

namespace {

// ---- A disk that fills up: an SQLite VFS over the default one whose writes fail on request ----

std::atomic<bool> g_DiskFull{false};

// SQLite allocates this block and knows it only as a sqlite3_file, so base must stay the first
// member for the casts between the two types to hold.
struct FaultFile {
    sqlite3_file base;        // pMethods: g_FaultMethods
    sqlite3_file* real;       // the default VFS's file, right after this struct
};

// Each wrapper below uses this to pass the call on to the default VFS's file, which expects its
// own object and not the wrapper.
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

// Filled by DiskFullVfs before the VFS is registered; it must be global because every open file
// keeps a pointer to it.
sqlite3_io_methods g_FaultMethods;

// Without methods the real file was never opened and there is nothing to close.
int FaultClose(sqlite3_file* f) { return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK; }
int FaultRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
// The one call that can fail on request. The main file and the log are both written through it, so
// commits and checkpoints are refused alike, while reads, locks and syncs go on working.
int FaultWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (g_DiskFull) return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
int FaultTruncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int FaultSync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FaultFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int FaultLock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int FaultUnlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int FaultCheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FaultFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int FaultSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int FaultDevice(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// The shared-memory calls belong to version 2 of the method table and the fetch calls further down
// to version 3; the table announces version 3, so all of them must be there.
int FaultShmMap(sqlite3_file* f, int i, int size, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), i, size, extend, p);
}
int FaultShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void FaultShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int FaultShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int FaultFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int FaultUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

sqlite3_vfs g_FaultVfs;
sqlite3_vfs* g_DefaultVfs = nullptr;

int FaultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<FaultFile*>(file);
    // The real file starts directly behind the wrapper, in the extra bytes that szOsFile asks for.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // SQLite closes a file whose methods are set even if opening it failed, so they stay null
    // until the real file has some.
    f->base.pMethods = nullptr;
    // The default VFS is passed as itself, not the wrapper VFS, since its xOpen belongs to that
    // object.
    const int rc = g_DefaultVfs->xOpen(g_DefaultVfs, name, f->real, flags, outFlags);
    // Decided by the real file's methods and not by rc: if a failed open left methods set, the
    // close must still reach the real file.
    if (f->real->pMethods) f->base.pMethods = &g_FaultMethods;
    return rc;
}

// Registers the VFS "disk-full" once.
const char* DiskFullVfs() {
    // A static initializer runs once even with several callers, so later calls only return the
    // remembered result.
    static const bool registered = [] {
        g_DefaultVfs = sqlite3_vfs_find(nullptr);
        // The entries are matched by position. Two with the same signature, such as FaultLock and
        // FaultUnlock, could be swapped without a compile error.
        const sqlite3_io_methods m = {3,          FaultClose,       FaultRead,      FaultWrite,        FaultTruncate,
                                      FaultSync,  FaultFileSize,    FaultLock,      FaultUnlock,       FaultCheckReserved,
                                      FaultFileControl, FaultSectorSize, FaultDevice, FaultShmMap,   FaultShmLock,
                                      FaultShmBarrier,  FaultShmUnmap,   FaultFetch,  FaultUnfetch};
        g_FaultMethods = m;
        // Copying the default VFS keeps its other operations, such as deleting files and building
        // full paths; only the fields set below differ.
        g_FaultVfs = *g_DefaultVfs;
        g_FaultVfs.zName = "disk-full";
        // Room for the wrapper and the default file together. With 8-byte pointers the wrapper
        // takes 16 bytes and the real file begins at offset 16.
        g_FaultVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_DefaultVfs->szOsFile;
        g_FaultVfs.xOpen = FaultOpen;
        g_FaultVfs.pNext = nullptr;
        // The 0 keeps the usual VFS as the default, so a store opened without the vfs option never
        // meets the simulated fault.
        return sqlite3_vfs_register(&g_FaultVfs, 0) == SQLITE_OK;
    }();
    return registered ? "disk-full" : nullptr;
}

// Lowers the flag at the end of the scope, also when a failed assertion leaves the test early;
// otherwise later tests would inherit the full disk.
struct DiskFull {
    DiskFull() { g_DiskFull = true; }
    ~DiskFull() { g_DiskFull = false; }
};

}  // namespace

TEST(SqliteStoreFaults, ADiskThatRefusesWritesIsTriedAgainAtEveryCommitUntilItTakesThem) {
    TempFolder folder;
    const auto save = folder / "save.db";
    SqliteStore::Options options;
    options.vfs = DiskFullVfs();
    ASSERT_NE(options.vfs, nullptr);
    {
        SqliteStore store(save, options);
        store.SetInt("money", 10);
        store.Commit();
        EXPECT_EQ(store.UnsavedCount(), 0u);
        // Started after the first successful commit, so that only messages about the failing disk
        // and its recovery are counted.
        LogCapture log;
        {
            DiskFull full;
            store.SetInt("money", 20);
            store.SetString("name", "hotel");
            for (int frame = 0; frame < 5; ++frame) store.Commit();
            // Two keys wait, money and name; the five failed commits do not add to the count.
            EXPECT_EQ(store.UnsavedCount(), 2u);
            EXPECT_NE(store.LastWriteError().find(save.string()), std::string::npos) << store.LastWriteError();
            EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one message while it keeps failing";
            EXPECT_EQ(store.GetInt("money", 0), 20);  // reads go on from memory
        }
        store.SetInt("rooms", 3);
        store.Commit();  // space again: everything pending goes in one commit
        EXPECT_EQ(store.UnsavedCount(), 0u);
        EXPECT_TRUE(store.LastWriteError().empty());
        EXPECT_TRUE(log.Contains("written again"));
    }
    // Opened through the default VFS and after the first store is gone, so these values can only
    // come from the disk.
    SqliteStore reopened(save);
    EXPECT_EQ(reopened.GetInt("money", 0), 20);
    EXPECT_EQ(reopened.GetString("name", ""), "hotel");
    EXPECT_EQ(reopened.GetInt("rooms", 0), 3);
}

TEST(SqliteStoreFaults, ChangesThatNeverReachedTheDiskAreCountedAtTheEnd) {
    TempFolder folder;
    const auto save = folder / "save.db";
    SqliteStore::Options options;
    options.vfs = DiskFullVfs();
    LogCapture log;
    {
        SqliteStore store(save, options);
        store.SetInt("money", 10);
        store.Commit();
        // Set by hand because the disk must still be full when the store closes. A DiskFull
        // declared after the store would be destroyed first and let the closing write succeed.
        g_DiskFull = true;
        store.SetInt("money", 30);
        store.Commit();
        EXPECT_EQ(store.UnsavedCount(), 1u);
        // Closing tries once more, then says what is lost.
    }
    g_DiskFull = false;
    EXPECT_TRUE(log.Contains("1 changes could not be written")) << "nothing said at close";
    SqliteStore reopened(save);
    // The last value that reached the disk is kept; the refused 30 leaves no trace.
    EXPECT_EQ(reopened.GetInt("money", 0), 10);
}

// Two games started at the same moment on one save: exactly one gets it, the other is told the save
// is in use (never a message about the write-ahead log, never both refused).
TEST(SqliteStoreFaults, OfTwoGamesOpeningOneSaveAtOnceExactlyOneWins) {
    TempFolder folder;
    const auto save = folder / "save.db";
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        // Half the rounds on a new save, half on one that exists.
        if (round % 2 == 0) {
            // Removing a missing file is no error, which matters in round 0. The log has to go as
            // well, because the winner leaves by _exit without closing its store.
            std::filesystem::remove(save);
            std::filesystem::remove(save.string() + "-wal");
        }
        // The go pipe is the starting signal and carries no data; through results each child sends
        // one letter.
        int go[2], results[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(results), 0);
        pid_t children[2];
        for (pid_t& child : children) {
            child = ::fork();
            ASSERT_GE(child, 0);
            // The parent goes on to fork the next child; everything below in this loop runs in a
            // child, which always ends in _exit.
            if (child != 0) continue;
            ::close(go[1]);
            ::close(results[0]);
            Log::SetConsoleLevel(LogLevel::Error);
            char c;
            // This read returns only when every write end of the pipe is closed. That is why each
            // child closes its own copy first; the parent closes the last one after both forks.
            [[maybe_unused]] const auto started = ::read(go[0], &c, 1);  // both start when the pipe closes
            char outcome = 'x';
            try {
                SqliteStore store(save);
                store.SetInt("winner", static_cast<int>(::getpid()));
                store.Commit();
                outcome = 'w';
                // Reported while the store is still open, so the other child's attempt meets a
                // save that is held.
                [[maybe_unused]] const auto told = ::write(results[1], &outcome, 1);
                ::usleep(150 * 1000);  // held while the other one tries
                ::_exit(0);
            } catch (const StoreError& e) {
                // The letters are w for the winner, u for refused as in use, e for another store
                // error and x for any other exception.
                outcome = std::strstr(e.what(), "is in use by another running game") ? 'u' : 'e';
                if (outcome == 'e') ::fprintf(stderr, "%s\n", e.what());
            } catch (...) {
            }
            [[maybe_unused]] const auto told = ::write(results[1], &outcome, 1);
            ::_exit(1);
        }
        ::close(go[0]);
        ::close(results[1]);
        ::close(go[1]);
        // The reading loop ends when both children have exited and their write ends are closed, so
        // it also waits for them.
        std::string outcomes;
        char c;
        while (::read(results[0], &c, 1) == 1) outcomes += c;
        ::close(results[0]);
        // Collects both children so that neither is still around in the next round.
        for (pid_t child : children) ::waitpid(child, nullptr, 0);
        std::sort(outcomes.begin(), outcomes.end());
        // Sorted, the letters no longer depend on who reported first. "ww" would mean that both
        // opened the save, "uu" that both were refused.
        ASSERT_EQ(outcomes, "uw");
    }
    SqliteStore store(save);
    // A process id is never 0 here, so any other number shows that a winner's commit can be read
    // back.
    EXPECT_NE(store.GetInt("winner", 0), 0);
}
