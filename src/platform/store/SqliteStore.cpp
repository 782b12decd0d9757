/*
 * Keeps the key-value store in an SQLite table, with all values also held in m_Values. A setter
 * changes m_Values and notes the key in m_Dirty; Commit writes the noted keys in one transaction,
 * and once the interval has passed Checkpoint copies the log into the database file. The
 * constructor locks the file, opens and checks it, loads it and only then prepares the statements.
 * Unreadable content is set aside and replaced by a new save, while trouble such as a lock or a
 * full disk throws StoreError and leaves the file in place.
 */
#include "platform/store/SqliteStore.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/store/SaveFileSync.h"
#include "platform/store/SetAsideUnreadableSave.h"
#include "platform/store/StoreError.h"

namespace Engine {
namespace {

constexpr std::int64_t kApplicationId = 0x4C4F4447;  // "LODG": tells our saves from other SQLite files
constexpr std::int64_t kSchemaVersion = 1;
constexpr const char* kAdvice = "Pass --save with a writable file path, or --save :memory: to keep nothing";

std::string InUse(const std::filesystem::path& path) {
    return fmt::format("The save {} is in use by another running game. Close that game, or pass --save with another file",
                       path.string());
}

// Runs a statement and collects every row's columns as texts.
int Query(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows) {
    rows.clear();
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // A failed prepare leaves the statement null, so there is nothing to finalize.
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // The text is fetched before its byte count, because fetching it may convert the value
            // and change its size. NULL becomes an empty text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            row.emplace_back(text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))) : std::string());
        }
    }
    sqlite3_finalize(statement);
    // Turned into SQLITE_OK so that callers have one success value to compare with.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    std::vector<std::vector<std::string>> rows;
    const int rc = Query(db, sql, rows);
    out = rc == SQLITE_OK && !rows.empty() && !rows[0].empty() ? std::stoll(rows[0][0]) : 0;
    return rc;
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Steps a statement that returns no rows and makes it ready to run again.
int Run(sqlite3_stmt* statement) {
    // Success is SQLITE_DONE, not SQLITE_OK. The step's code is kept because the two calls after
    // it return codes of their own. Clearing the bindings drops the pointers bound with
    // SQLITE_STATIC, which are good only as long as the caller's texts.
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

// The value keeps its kind in the file: an integer, a real number or a text. Widening a float to
// double is exact, so Load's cast back gives the same float.
void BindValue(sqlite3_stmt* statement, int index, const StoreValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(statement, index, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        // SQLite turns NaN into NULL anyway; NULL is read back as NaN.
        if (std::isnan(*f)) sqlite3_bind_null(statement, index);
        else sqlite3_bind_double(statement, index, static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        // SQLITE_STATIC means SQLite makes no copy: the text must stay unchanged until Run has
        // stepped the statement.
        sqlite3_bind_text64(statement, index, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
}

}  // namespace

SqliteStore::SqliteStore(const std::filesystem::path& path) : SqliteStore(path, Options{}) {}

SqliteStore::SqliteStore(const std::filesystem::path& path, Options options) : m_Options(options) {
    // An absolute path is never taken for a "file:" URI or ":memory:".
    std::error_code ec;
    m_Path = std::filesystem::absolute(path, ec);
    if (ec) m_Path = path;
    if (std::filesystem::is_directory(m_Path, ec)) {
        throw StoreError(fmt::format("The save path {} is a folder. {}", m_Path.string(), kAdvice));
    }
    try {
        Lock();
        std::string reason;
        if (TryOpen(reason) == OpenResult::Unreadable) {
            Close(false);  // no checkpoint: the file and its WAL move aside exactly as they are
            // Load may have read some rows before it met the damage; the new save must not start
            // with them.
            m_Values = MemoryStore();
            const std::filesystem::path aside = SetAsideUnreadableSave(m_Path, LocalNow());
            Unlock();  // the lock went aside with the file: the new one is locked in its turn
            Lock();
            Log::Error("The save {} cannot be read ({}). It was kept as {} and a new save was started", m_Path.string(),
                       reason, aside.string());
            // One retry only: if the fresh file is unreadable as well, the constructor gives up
            // instead of setting aside file after file.
            if (TryOpen(reason) == OpenResult::Unreadable) {
                throw StoreError(fmt::format("A new save cannot be started at {}: {}. {}", m_Path.string(), reason, kAdvice));
            }
        }
        // Prepared after TryOpen because compiling the statements on prefs needs the table to
        // exist. IMMEDIATE takes the write lock at the start, so a busy file shows at BEGIN and
        // not halfway through the rows.
        Prepare(m_Begin, "BEGIN IMMEDIATE");
        Prepare(m_End, "COMMIT");
        Prepare(m_Rollback, "ROLLBACK");
        Prepare(m_Upsert, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        Prepare(m_Delete, "DELETE FROM prefs WHERE key = ?1");
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the handles are released
        // here. Close skips a null m_Db and Unlock a negative descriptor, so this works from
        // whichever step failed.
        Close(false);
        Unlock();
        throw;
    }
    m_LastCheckpoint = std::chrono::steady_clock::now();
}

// Locks the save file itself and creates it when it is missing. SQLite takes the resulting empty
// file for a new database, which leads TryOpen to CreateSchema. The lock lasts while m_LockFd
// stays open, and LOCK_NB makes a second game fail at once instead of waiting.
void SqliteStore::Lock() {
    // A file lock of its own kind: SQLite's locks are POSIX record locks, which flock never meets.
    m_LockFd = ::open(m_Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_LockFd < 0) m_LockFd = ::open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);  // read-only: SQLite says so below
    if (m_LockFd < 0) return;  // not openable at all: SQLite names the reason below
    if (::flock(m_LockFd, LOCK_EX | LOCK_NB) == 0) return;
    // Saved first, since the close inside Unlock may overwrite errno.
    const int error = errno;
    Unlock();
    if (error == EWOULDBLOCK) throw StoreError(InUse(m_Path));
    throw StoreError(fmt::format("Cannot lock the save {}: {}. {}", m_Path.string(), std::strerror(error), kAdvice));
}

// Comes after Close wherever a database is open: closing any descriptor of a file drops all the
// POSIX record locks the process has on it, SQLite's included.
void SqliteStore::Unlock() {
    if (m_LockFd < 0) return;
    ::close(m_LockFd);  // releases the lock
    m_LockFd = -1;
}

SqliteStore::~SqliteStore() {
    // A last try for whatever is still pending. When it fails the keys stay in m_Dirty, which is
    // how the loss is counted below.
    Commit();
    if (!m_Dirty.empty()) {
        Log::Error("{} changes could not be written to the save {} and are lost", m_Dirty.size(), m_Path.string());
    }
    Close(true);
    Unlock();
}

// Has three outcomes: Opened, with m_Values filled; Unreadable, with `reason` set, when the
// content cannot be used; or a StoreError when the content is not to blame. The difference
// matters, because the constructor moves the file away on Unreadable.
SqliteStore::OpenResult SqliteStore::TryOpen(std::string& reason) {
    // NOMUTEX leaves out the connection's own mutex, so two threads must not use the store at the
    // same time. EXRESCODE asks for extended result codes, which Classify cuts down.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(m_Path.c_str(), &m_Db, flags, m_Options.vfs);
    if (rc != SQLITE_OK) {
        throw StoreError(fmt::format("Cannot open the save {}: {}. {}", m_Path.string(), sqlite3_errstr(rc), kAdvice));
    }
    // SQLite quietly falls back to read-only for a write-protected file; every commit would fail.
    if (sqlite3_db_readonly(m_Db, "main") == 1) {
        throw StoreError(fmt::format("The save {} is read-only. Make it writable, or pass --save with another file",
                                     m_Path.string()));
    }
    // The first read takes the file's lock and keeps it: a second game on this save is refused.
    rc = sqlite3_exec(m_Db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, reason);

    std::int64_t applicationId = 0, version = 0, objects = 0;
    if ((rc = QueryInt(m_Db, "PRAGMA application_id", applicationId)) != SQLITE_OK) return Classify(rc, reason);
    if ((rc = QueryInt(m_Db, "PRAGMA user_version", version)) != SQLITE_OK) return Classify(rc, reason);
    if ((rc = QueryInt(m_Db, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK) return Classify(rc, reason);
    // All three are zero for an empty file, such as one Lock has just created. A file that has
    // tables but no application id fails the next test instead.
    if (applicationId == 0 && version == 0 && objects == 0) return CreateSchema(reason);
    // Tested before the version, because in another program's file user_version can mean anything.
    if (applicationId != kApplicationId) {
        reason = "it is an SQLite file of another program";
        return OpenResult::Unreadable;
    }
    // Nothing is converted between formats: with a kSchemaVersion of 1, a 2 is reported as newer
    // and a 0 as unknown, and both files are set aside.
    if (version != kSchemaVersion) {
        reason = version > kSchemaVersion ? fmt::format("it was written by a newer version of the game, in format {}", version)
                                          : fmt::format("its format {} is unknown", version);
        return OpenResult::Unreadable;
    }
    // Checked before Configure, so a file that is turned down here has not been switched to a
    // write-ahead log.
    if (CheckSchema(reason) == OpenResult::Unreadable) return OpenResult::Unreadable;
    Configure();
    return Load(reason);
}

SqliteStore::OpenResult SqliteStore::CreateSchema(std::string& reason) {
    // Has to come before the BEGIN below: SQLite cannot change to or from WAL inside a
    // transaction.
    Configure();
    // One transaction, so a process killed here leaves either a complete schema or the three zeros
    // that bring the next start back to this method. ANY in a STRICT table stores values without
    // conversion: 2.0 comes back as a float and "12" as a text, and Load tells the kinds apart by
    // that.
    const std::string sql = fmt::format(
        "BEGIN IMMEDIATE;"
        "PRAGMA application_id = {};"
        "PRAGMA user_version = {};"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID;"
        "COMMIT;",
        kApplicationId, kSchemaVersion);
    const int rc = sqlite3_exec(m_Db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, reason);
    return OpenResult::Opened;
}

SqliteStore::OpenResult SqliteStore::CheckSchema(std::string& reason) {
    std::vector<std::vector<std::string>> rows;
    int rc = Query(m_Db, "SELECT type, ncol, wr, strict FROM pragma_table_list WHERE schema = 'main' AND name = 'prefs'", rows);
    if (rc != SQLITE_OK) return Classify(rc, reason);
    // A real table, not a view, with two columns, WITHOUT ROWID and STRICT. A missing table gives
    // no rows, which differs as well.
    const std::vector<std::vector<std::string>> table = {{"table", "2", "1", "1"}};
    if (rows != table) {
        reason = "it has no table of values in the expected form";
        return OpenResult::Unreadable;
    }
    rc = Query(m_Db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid", rows);
    if (rc != SQLITE_OK) return Classify(rc, reason);
    // The last figure is the column's place in the primary key; 0 means it is not part of it.
    const std::vector<std::vector<std::string>> columns = {{"key", "TEXT", "1"}, {"value", "ANY", "0"}};
    if (rows != columns) {
        reason = "its table of values has unexpected columns";
        return OpenResult::Unreadable;
    }
    // Pages torn or overwritten outside SQLite; cheap for a file of this size.
    rc = Query(m_Db, "PRAGMA quick_check", rows);
    if (rc != SQLITE_OK) return Classify(rc, reason);
    // A sound file gives the single row "ok"; otherwise the rows describe the damage, and the
    // first becomes the reason.
    if (rows.size() != 1 || rows[0].empty() || rows[0][0] != "ok") {
        reason = fmt::format("it is damaged: {}", rows.empty() || rows[0].empty() ? "no check result" : rows[0][0]);
        return OpenResult::Unreadable;
    }
    return OpenResult::Opened;
}

void SqliteStore::Configure() {
    std::vector<std::vector<std::string>> rows;
    const int rc = Query(m_Db, "PRAGMA journal_mode = WAL", rows);
    if (rc != SQLITE_OK || rows.empty() || rows[0].empty() || rows[0][0] != "wal") {
        throw StoreError(fmt::format("The save {} cannot use a write-ahead log ({}). {}", m_Path.string(),
                                     rc != SQLITE_OK ? sqlite3_errstr(rc) : "refused", kAdvice));
    }
    // NORMAL: a commit survives a killed process (not a power cut) and needs no sync per frame.
    // The automatic checkpoint is off: it would cost a frame milliseconds at a random moment.
    sqlite3_exec(m_Db,
                 "PRAGMA synchronous = NORMAL;"
                 "PRAGMA wal_autocheckpoint = 0;"
                 "PRAGMA journal_size_limit = 1048576;",
                 nullptr, nullptr, nullptr);
}

// Fills m_Values directly, not through this class's setters, so that loading marks no key as
// dirty.
SqliteStore::OpenResult SqliteStore::Load(std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(m_Db, "SELECT key, value FROM prefs", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, reason);
    std::size_t ignored = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(statement, 1);
                // For example 2147483648, one above the largest 32-bit integer, is skipped and not
                // cut down. The key then reads as absent, and its row stays until the game writes
                // or deletes that key.
                if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) ++ignored;
                else m_Values.SetInt(key, static_cast<std::int32_t>(v));
                break;
            }
            case SQLITE_FLOAT: m_Values.SetFloat(key, static_cast<float>(sqlite3_column_double(statement, 1))); break;
            case SQLITE_NULL: m_Values.SetFloat(key, std::numeric_limits<float>::quiet_NaN()); break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                m_Values.SetString(key, std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))));
                break;
            }
            // What remains is a blob, a type BindValue does not write.
            default: ++ignored; break;
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return Classify(rc, reason);
    if (ignored > 0) {
        Log::Warning("{} entries of the save {} hold values this game never writes; they were ignored and left in the file",
                     ignored, m_Path.string());
    }
    return OpenResult::Opened;
}

SqliteStore::OpenResult SqliteStore::Classify(int rc, std::string& reason) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY. Only the first two cases return; the others throw, so a busy file or
    // a disk error does not get the save moved aside.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            reason = sqlite3_errmsg(m_Db);
            return OpenResult::Unreadable;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw StoreError(InUse(m_Path));
        default:
            throw StoreError(fmt::format("Cannot use the save {}: {}. {}", m_Path.string(), sqlite3_errmsg(m_Db), kAdvice));
    }
}

// Stores the handle in the member passed in, where Close finds it. PERSISTENT tells SQLite that
// the statement will be kept and used many times.
void SqliteStore::Prepare(sqlite3_stmt*& statement, const char* sql) {
    const int rc = sqlite3_prepare_v3(m_Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        throw StoreError(fmt::format("Cannot prepare the save {}: {}. {}", m_Path.string(), sqlite3_errmsg(m_Db), kAdvice));
    }
}

void SqliteStore::Close(bool checkpoint) {
    // Statements go first: with one left, sqlite3_close_v2 would put off the real closing and the
    // file would stay open. Finalizing null does nothing, so Close may run before they are
    // prepared, or twice.
    for (sqlite3_stmt** s : {&m_Begin, &m_End, &m_Rollback, &m_Upsert, &m_Delete}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (!m_Db) return;
    // Otherwise closing the last connection would write the log into the database and delete it.
    if (!checkpoint) sqlite3_db_config(m_Db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(m_Db);
    m_Db = nullptr;
}

// Notes the key alone; WriteDirty looks up the value at commit time. A key already noted costs one
// lookup, and a spare node saves the allocation of a new one.
void SqliteStore::MarkDirty(std::string_view key) {
    if (m_Dirty.find(key) != m_Dirty.end()) return;
    if (m_SpareDirty.empty()) {
        m_Dirty.emplace(key);
        return;
    }
    KeySet::node_type node = std::move(m_SpareDirty.back());
    m_SpareDirty.pop_back();
    node.value().assign(key);
    m_Dirty.insert(std::move(node));
}

void SqliteStore::ReserveKeys(std::size_t count) {
    m_Values.ReserveKeys(count);
    // This capacity is also the limit on how many written entries Commit keeps for reuse.
    m_SpareDirty.reserve(count);
}

void SqliteStore::SetInt(std::string_view key, std::int32_t value) {
    m_Values.SetInt(key, value);
    MarkDirty(key);
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    m_Values.SetFloat(key, value);
    MarkDirty(key);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    m_Values.SetString(key, value);
    MarkDirty(key);
}

// The key is marked even though it is gone from m_Values: its absence there is what makes
// WriteDirty delete the row. For a key that was never in the file, that DELETE matches nothing and
// still succeeds.
void SqliteStore::DeleteKey(std::string_view key) {
    m_Values.DeleteKey(key);
    MarkDirty(key);
}

// Writes all of m_Dirty or nothing, and leaves m_Dirty itself alone, so that after a failure the
// same keys can be tried again.
bool SqliteStore::WriteDirty(std::string& error) {
    auto fail = [&](int rc) {
        // The message is taken before the rollback, which would replace it. Autocommit is on when
        // no transaction is open, either because BEGIN failed or because SQLite has rolled back by
        // itself. One left open would make the next BEGIN fail.
        error = fmt::format("{} ({})", sqlite3_errmsg(m_Db), sqlite3_errstr(rc));
        if (!sqlite3_get_autocommit(m_Db)) Run(m_Rollback);
        return false;
    };
    int rc = Run(m_Begin);
    if (rc != SQLITE_DONE) return fail(rc);
    // Each dirty key goes once, as it stands now: several writes in a frame cost one row.
    for (const std::string& key : m_Dirty) {
        // A key set to 5 and then to 7 in one frame writes 7 once; one set and then deleted runs
        // just the DELETE.
        const StoreValue* value = m_Values.Find(key);
        sqlite3_stmt* statement = value ? m_Upsert : m_Delete;
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (value) BindValue(statement, 2, *value);
        rc = Run(statement);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    rc = Run(m_End);
    if (rc != SQLITE_DONE) return fail(rc);
    return true;
}

void SqliteStore::Commit() {
    if (m_Dirty.empty() || !m_Db) return;
    std::string error;
    if (!WriteDirty(error)) {
        m_LastError = fmt::format("cannot write the save {}: {}", m_Path.string(), error);
        // Logged for the first failure in a row only, as commits come every frame. m_LastError is
        // still renewed each time, and the next success logs that writing works again.
        if (!m_Failing) {
            Log::Error("Cannot write the save {}: {}. The changes stay in memory and are written by the next commit that "
                       "succeeds; free disk space or check the file",
                       m_Path.string(), error);
        }
        m_Failing = true;
        return;
    }
    if (m_Failing) Log::Info("The save {} is written again", m_Path.string());
    m_Failing = false;
    m_LastError.clear();
    // The written keys' entries serve the next frames' writes (the same keys, mostly).
    while (!m_Dirty.empty() && m_SpareDirty.size() < m_SpareDirty.capacity()) m_SpareDirty.push_back(m_Dirty.extract(m_Dirty.begin()));
    // Drops the entries that found no room among the spares.
    m_Dirty.clear();
    m_WroteSinceCheckpoint = true;
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - m_LastCheckpoint;
    // Reached after a successful write only. With an interval of 5 seconds, a commit 4.9 seconds
    // after the last checkpoint leaves the log alone and one at 5 seconds starts a checkpoint.
    if (since.count() >= m_Options.checkpointIntervalSeconds) Checkpoint();
}

void SqliteStore::Checkpoint() {
    if (!m_Db) return;
    // Set before the outcome is known, so after a failure Commit waits a full interval and does
    // not try again every frame.
    m_LastCheckpoint = std::chrono::steady_clock::now();
    if (!m_WroteSinceCheckpoint) return;
    // PASSIVE copies what it can without waiting for other users of the file.
    const int rc = sqlite3_wal_checkpoint_v2(m_Db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Harmless when it fails: the log keeps every commit and the next checkpoint tries again.
    if (rc != SQLITE_OK) Log::Warning("Cannot checkpoint the save {}: {}", m_Path.string(), sqlite3_errmsg(m_Db));
    else m_WroteSinceCheckpoint = false;
    // Called after a failed checkpoint too, since the log file holds new commits either way.
    SyncSaveFiles();
}

}  // namespace Engine
