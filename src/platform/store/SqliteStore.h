#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// The game's save: an SQLite file (WAL, synchronous=NORMAL). One game at a time: the file is locked
// (flock) before SQLite touches it and for as long as the store lives, so of two games opened at the
// same moment exactly one gets it and the other is told the save is in use; SQLite's own exclusive
// locking mode stays as a second fence. Everything is loaded at open and reads are
// answered from memory; the keys written since the last Commit() go to the file in one
// transaction, so a killed process loses at most the frame it was in.
//
// A file that is not a readable save is moved aside under a new name (never overwritten) and a
// fresh save is started. Throws StoreError when the path cannot be used at all.
class SqliteStore : public KeyValueStore {
public:
    struct Options {
        // WAL checkpoints copy pages into the main file and sync it (milliseconds), so they run at
        // most this often after a commit, on Checkpoint() and at close; never automatically.
        double checkpointIntervalSeconds = 5.0;
        // The SQLite VFS to open the file through (null: the default); tests put faults in there.
        const char* vfs = nullptr;
    };

    explicit SqliteStore(const std::filesystem::path& path);
    SqliteStore(const std::filesystem::path& path, Options options);
    ~SqliteStore() override;  // commits, checkpoints and closes
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override { return m_Values.GetInt(key, defaultValue); }
    float GetFloat(std::string_view key, float defaultValue) const override { return m_Values.GetFloat(key, defaultValue); }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override { return m_Values.GetString(key, defaultValue); }

    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    bool HasKey(std::string_view key) const override { return m_Values.HasKey(key); }
    std::optional<StoreKind> KindOf(std::string_view key) const override { return m_Values.KindOf(key); }
    // Tries again at every call while writes fail (a full disk): what is not written yet stays
    // pending, and the first commit that succeeds writes it all.
    void Commit() override;
    std::size_t UnsavedCount() const override { return m_Dirty.size(); }
    std::string LastWriteError() const override { return m_LastError; }
    void ReserveKeys(std::size_t count) override;

    // Copies the WAL into the main file now; for quiet moments (level loads, pauses).
    void Checkpoint();

    const std::filesystem::path& Path() const { return m_Path; }
    // Keys written or deleted since the last successful commit.
    std::size_t PendingCount() const { return m_Dirty.size(); }

private:
    enum class OpenResult { Opened, Unreadable };

    // Takes the file's lock (creating the file if need be); throws StoreError when another game has it.
    void Lock();
    void Unlock();
    OpenResult TryOpen(std::string& reason);
    OpenResult CreateSchema(std::string& reason);
    OpenResult CheckSchema(std::string& reason);
    OpenResult Load(std::string& reason);
    void Configure();
    void Prepare(sqlite3_stmt*& statement, const char* sql);
    void Close(bool checkpoint);
    void MarkDirty(std::string_view key);
    bool WriteDirty(std::string& error);
    // Turns an SQLite failure into Unreadable (with the reason) or throws StoreError.
    OpenResult Classify(int rc, std::string& reason);

    std::filesystem::path m_Path;
    Options m_Options;
    MemoryStore m_Values;
    using KeySet = std::set<std::string, std::less<>>;
    KeySet m_Dirty;
    // Entries of keys already written, kept for the next frame's writes (room made by ReserveKeys).
    std::vector<KeySet::node_type> m_SpareDirty;
    sqlite3* m_Db = nullptr;
    sqlite3_stmt* m_Begin = nullptr;
    sqlite3_stmt* m_End = nullptr;
    sqlite3_stmt* m_Rollback = nullptr;
    sqlite3_stmt* m_Upsert = nullptr;
    sqlite3_stmt* m_Delete = nullptr;
    std::chrono::steady_clock::time_point m_LastCheckpoint;
    bool m_WroteSinceCheckpoint = false;
    bool m_Failing = false;  // the last commit failed: log again only once it recovers
    std::string m_LastError;
    int m_LockFd = -1;
};

}  // namespace Engine
