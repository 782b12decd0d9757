// The SQLite save: files that are not saves, locking, checkpoints, closing, the save path and the
// frame's commit.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <sqlite3.h>  // only to make files that the store itself never writes
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SavePath.h"
#include "platform/store/SetAsideUnreadableSave.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreCommitSystem.h"
#include "platform/store/StoreError.h"
#include "TempFolder.h"

using namespace Engine;

namespace {

// Runs statements directly through SQLite, past the store, to build or alter files in ways the
// store would not.
void RunSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // The message may be null, and streaming a null char pointer is not allowed.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A real save of many keys, closed (so that everything is in the main file).
void MakeSave(const std::filesystem::path& file, int keys) {
    SqliteStore store(file);
    // The values are 40 equal letters and the letter repeats after 26 keys, so key 27 holds b's
    // like key 1.
    for (int i = 0; i < keys; ++i) store.SetString("key " + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
}

// A fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
// product wraps by definition, and the top byte is taken because the low bits of such a generator
// repeat after short periods.
std::string GarbageBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// One way to put a file at the save path that the store cannot use; name also becomes the end of
// the test's name.
struct UnreadableCase {
    const char* name;
    void (*make)(const std::filesystem::path& save);
};

// The cases go from files that are no database, over databases that are not this store's, to real
// saves that are too new or damaged. Each must lead to the same result: the file is moved aside
// and a new save begins.
const UnreadableCase kUnreadable[] = {
    {"GarbageBytes", [](const std::filesystem::path& save) { WriteFile(save, GarbageBytes(10000)); }},
    {"ATextFile", [](const std::filesystem::path& save) { WriteFile(save, "money=100\nlevel=3\n"); }},
    {"GarbageWithALog",
     [](const std::filesystem::path& save) {
         WriteFile(save, GarbageBytes(5000));
         // The log next to the garbage must be kept too, so it gets contents of its own to
         // compare.
         WriteFile(save.string() + "-wal", GarbageBytes(3000));
     }},
    {"AnotherProgramsDatabase",
     [](const std::filesystem::path& save) {
         // A healthy SQLite database that opens without error; only its contents show that it is
         // not a save.
         RunSql(save, "CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('ada');");
     }},
    {"OurMarkButAnotherTable",
     [](const std::filesystem::path& save) {
         // Both marks are the expected ones here, so the store has to look at how the table is
         // declared.
         RunSql(save, "PRAGMA application_id = 1280263239; PRAGMA user_version = 1;"
                      "CREATE TABLE prefs (key TEXT PRIMARY KEY, value);");  // neither STRICT nor WITHOUT ROWID
     }},
    {"ANewerFormat",
     [](const std::filesystem::path& save) {
         MakeSave(save, 3);
         // The data stays valid; only the format number moves from 1 to 2.
         RunSql(save, "PRAGMA user_version = 2;");
     }},
    {"ADamagedPage",
     [](const std::filesystem::path& save) {
         // Enough keys for the file to span more than six pages of 4096 bytes, which the assertion
         // below confirms before a page is replaced.
         MakeSave(save, 2000);
         std::string bytes = ReadFile(save);
         ASSERT_GT(bytes.size(), 4096u * 6);
         // Overwrites bytes 12288 to 16383, the fourth page at a page size of 4096. The file
         // header on the first page stays intact, so the damage shows only when more of the file
         // is read.
         bytes.replace(4096 * 3, 4096, GarbageBytes(4096));
         WriteFile(save, bytes);
     }},
    {"ATruncatedSave",
     [](const std::filesystem::path& save) {
         MakeSave(save, 2000);
         std::string bytes = ReadFile(save);
         // Keeps the first third, so the header survives but refers to pages that are gone.
         WriteFile(save, bytes.substr(0, bytes.size() / 3));
     }},
};

class UnreadableSave : public ::testing::TestWithParam<UnreadableCase> {};

// "save.db.unreadable-YYYYMMDD-HHMMSS", maybe followed by "-n".
bool IsAsideName(const std::string& name) {
    const std::string prefix = "save.db.unreadable-";
    // Searching backwards from position 0 can match only there, which makes this a test for the
    // start of the name.
    if (name.rfind(prefix, 0) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    // Checks the range first, so names that are too short give false and are never read past their
    // end.
    auto digits = [&](std::size_t from, std::size_t count) {
        if (from + count > rest.size()) return false;
        for (std::size_t i = from; i < from + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
        }
        return true;
    };
    // Eight digits, a dash and six digits make 15 characters, as in "20250102-030405".
    if (!digits(0, 8) || rest.size() < 15 || rest[8] != '-' || !digits(9, 6)) return false;
    if (rest.size() == 15) return true;
    // "-2" passes, while a lone "-" and "-wal" do not. Logs that were moved along are therefore
    // not counted as saves.
    return rest[15] == '-' && rest.size() > 16 && digits(16, rest.size() - 16);
}

// Restores an environment variable at the end of a test.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old value is copied because the pointer
    // from getenv may not survive setenv.
    ScopedEnv(const char* name, const char* value) : m_Name(name) {
        if (const char* old = std::getenv(name)) m_Old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // An empty optional means the variable did not exist, which is not the same as existing with
    // an empty value.
    ~ScopedEnv() {
        if (m_Old) ::setenv(m_Name, m_Old->c_str(), 1);
        else ::unsetenv(m_Name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_Name;
    std::optional<std::string> m_Old;
};

}  // namespace

// GoogleTest requires these suffixes to be unique and made of letters, digits and underscores, so
// new cases need such names.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableSave, ::testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(UnreadableSave, IsKeptAsideUntouchedAndAFreshSaveStarts) {
    TempFolder folder;
    const auto save = folder / "save.db";
    GetParam().make(save);
    // Taken before the store opens the file, as the reference for the comparison with the moved
    // file.
    const std::string original = ReadFile(save);
    const bool hadLog = std::filesystem::exists(save.string() + "-wal");
    const std::string originalLog = hadLog ? ReadFile(save.string() + "-wal") : "";
    {
        LogCapture log;
        SqliteStore store(save);
        // The cases made by MakeSave contain "key 1", so finding it would mean that old data was
        // taken over.
        EXPECT_FALSE(store.HasKey("key 1"));
        store.SetInt("fresh", 1);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(save.string() + " cannot be read"));
        EXPECT_TRUE(log.Contains("kept as " + save.string() + ".unreadable-")) << log.Lines()[0].message;
    }
    std::vector<std::string> aside;
    for (const auto& name : folder.Entries()) {
        if (IsAsideName(name)) aside.push_back(name);
    }
    // Must stop the test on failure, since aside[0] is used from here on.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(folder / aside[0]), original);
    // A log goes along with its file (opening an SQLite file in WAL mode may leave an empty one).
    const auto asideLog = folder / (aside[0] + "-wal");
    if (hadLog || std::filesystem::exists(asideLog)) {
        EXPECT_EQ(ReadFile(asideLog), originalLog);
    }
    // No further files may be left over, neither a journal nor a second copy.
    for (const auto& name : folder.Entries()) {
        EXPECT_TRUE(name == "save.db" || name == aside[0] || name == aside[0] + "-wal") << name;
    }

    LogCapture log;
    // The new save must be an ordinary one: it opens again without a message and holds what was
    // written.
    SqliteStore reopened(save);
    EXPECT_EQ(reopened.GetInt("fresh", 0), 1);
    EXPECT_EQ(log.Lines().size(), 0u);
}

// To SQLite a file of zero bytes is an empty database, so the store fills it and has nothing to
// set aside.
TEST(SqliteStore, AnEmptyFileBecomesTheSaveInPlace) {
    TempFolder folder;
    WriteFile(folder / "save.db", "");
    {
        SqliteStore store(folder / "save.db");
        store.SetInt("a", 1);
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"save.db"});
    SqliteStore store(folder / "save.db");
    EXPECT_EQ(store.GetInt("a", 0), 1);
}

TEST(SqliteStore, SettingAsideNeverReplacesAnExistingFile) {
    TempFolder folder;
    const auto save = folder / "save.db";
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 2 January 2025, 03:04:05.
    when.tm_year = 125, when.tm_mon = 0, when.tm_mday = 2, when.tm_hour = 3, when.tm_min = 4, when.tm_sec = 5;
    const std::string base = save.string() + ".unreadable-20250102-030405";
    WriteFile(base, "first");
    WriteFile(base + "-1-wal", "a log whose save is gone");  // a companion name blocks its save name too
    WriteFile(save, "broken");
    WriteFile(save.string() + "-wal", "broken log");

    // The plain name is taken and "-1" is blocked by its log, so "-2" is the first free one.
    // Without that check the moved log would have to overwrite the old one.
    EXPECT_EQ(SetAsideUnreadableSave(save, when).string(), base + "-2");
    EXPECT_EQ(ReadFile(base), "first");
    EXPECT_EQ(ReadFile(base + "-1-wal"), "a log whose save is gone");
    EXPECT_EQ(ReadFile(base + "-2"), "broken");
    EXPECT_EQ(ReadFile(base + "-2-wal"), "broken log");
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_FALSE(std::filesystem::exists(save.string() + "-wal"));

    // The same again, through the store, twice: every broken file is kept.
    for (const char* content : {"broken again", "and again"}) {
        WriteFile(save, content);
        LogCapture log;
        // Opening is enough to move the broken file away. The store then closes, and the next
        // round overwrites the fresh save with new broken content.
        SqliteStore store(save);
    }
    std::vector<std::string> contents;
    for (const auto& name : folder.Entries()) {
        if (IsAsideName(name)) contents.push_back(ReadFile(folder / name));
    }
    std::sort(contents.begin(), contents.end());
    // Four saves are found: the two from above and the two moved by the store. The logs are left
    // out by IsAsideName.
    EXPECT_EQ(contents, (std::vector<std::string>{"and again", "broken", "broken again", "first"}));
}

TEST(SqliteStore, ASecondStoreOnTheSameFileIsRefusedWhileTheFirstIsOpen) {
    TempFolder folder;
    // Held by pointer so that it can be closed in the middle of the test.
    auto first = std::make_unique<SqliteStore>(folder / "save.db");
    first->SetInt("a", 1);
    first->Commit();
    try {
        SqliteStore second(folder / "save.db");
        FAIL() << "a second store opened the same save";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("in use by another running game"), std::string::npos) << e.what();
    }
    first.reset();
    SqliteStore second(folder / "save.db");
    EXPECT_EQ(second.GetInt("a", 0), 1);
    EXPECT_EQ(folder.Entries().size(), 1u + 1u);  // save.db and its open log; nothing set aside
}

TEST(SqliteStore, UnusablePathsAreRefusedWithTheirPath) {
    TempFolder folder;
    WriteFile(folder / "afile", "x");
    // Each path comes with a piece its message must contain. The first needs a folder below a
    // regular file, and the message has to name that file.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {folder / "afile" / "sub" / "save.db", (folder / "afile").string()},  // a folder that cannot be made
        {folder.Path(), "is a folder"},
    };
    for (const auto& [path, fragment] : cases) {
        try {
            SavePath::Open(path.string());
            ADD_FAILURE() << path << " was accepted";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    }
    // The file standing in the way of the folder keeps its content.
    EXPECT_EQ(ReadFile(folder / "afile"), "x");
}

TEST(SqliteStore, AReadOnlySaveIsRefusedNotSetAside) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    TempFolder folder;
    MakeSave(folder / "save.db", 1);
    // Replaces all permission bits, leaving the owner only the right to read.
    std::filesystem::permissions(folder / "save.db", std::filesystem::perms::owner_read);
    EXPECT_THROW(SqliteStore(folder / "save.db"), StoreError);
    // A missing write permission does not mean a damaged save, so the file must stay under its own
    // name.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"save.db"});
}

TEST(SqliteStore, WritesNotYetCommittedAreWrittenAtCloseAndTheLogIsFolded) {
    TempFolder folder;
    {
        SqliteStore store(folder / "save.db");
        store.SetInt("a", 1);
        store.Commit();
        store.SetInt("b", 2);
        // Only b is waiting, because a went out with the commit.
        EXPECT_EQ(store.PendingCount(), 1u);
    }
    // After closing, the log is folded into the main file and gone, which leaves a single file.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"save.db"});
    SqliteStore store(folder / "save.db");
    EXPECT_EQ(store.GetInt("a", 0), 1);
    EXPECT_EQ(store.GetInt("b", 0), 2);
}

TEST(SqliteStore, CheckpointsRunOnlyWhenDueOrAsked) {
    TempFolder folder;
    const auto save = folder / "save.db";
    // One MiB per value, so five of them need about 1280 pages of 4096 bytes, more than the 1000
    // that would start an automatic checkpoint.
    const std::string big(1 << 20, 'v');
    {
        // 5 MB is past SQLite's automatic checkpoint (1000 pages), which must stay off.
        SqliteStore store(save, SqliteStore::Options{1e9});
        for (int i = 0; i < 5; ++i) store.SetString("big " + std::to_string(i), big);
        store.Commit();
        EXPECT_LT(std::filesystem::file_size(save), 100000u) << "the commit was copied into the main file";
        EXPECT_GT(std::filesystem::file_size(save.string() + "-wal"), 5u << 20);
        store.Checkpoint();
        // The explicit call copies the log into the main file although no checkpoint is due.
        EXPECT_GT(std::filesystem::file_size(save), 5u << 20);
    }
    std::filesystem::remove(save);
    // With 0.0 a checkpoint is due at once, so the commit alone is enough to make the main file
    // grow.
    SqliteStore store(save, SqliteStore::Options{0.0});
    store.SetString("a", big);
    store.Commit();
    EXPECT_GT(std::filesystem::file_size(save), 1u << 20);
}

TEST(SavePath, DefaultFollowsXdgDataHomeThenHome) {
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/here");
        EXPECT_EQ(SavePath::Default(), "/data/here/lodgecraft/save.db");
    }
    ScopedEnv home("HOME", "/home/player");
    // Unset, empty and relative values are all ignored in favour of HOME. The cast gives the list
    // one element type, since a bare nullptr would not deduce to const char*.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        // Lives for one pass of the loop, so the variable is restored before the next value is
        // tried.
        ScopedEnv data("XDG_DATA_HOME", ignored);
        EXPECT_EQ(SavePath::Default(), "/home/player/.local/share/lodgecraft/save.db");
    }
}

TEST(SavePath, OpenMakesTheFolderOrKeepsNothingInMemory) {
    TempFolder folder;
    // setenv copies the string, so the temporary path may end with this statement.
    ScopedEnv data("XDG_DATA_HOME", (folder / "data").c_str());
    {
        auto store = SavePath::Open("");
        ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
        store->SetInt("a", 1);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "lodgecraft" / "save.db"));
    // Opens the same default save again after the first store has closed, which shows that the
    // value reached the file.
    EXPECT_EQ(SavePath::Open("")->GetInt("a", 0), 1);

    auto memory = SavePath::Open(":memory:");
    EXPECT_NE(dynamic_cast<MemoryStore*>(memory.get()), nullptr);
    EXPECT_FALSE(memory->HasKey("a"));
}

namespace {
// Writes in Update, and once more when destroyed (at the end of the same frame).
class Writer : public Component {
public:
    // Borrowed and set by the test right after the component is added, before the first Update
    // uses it.
    KeyValueStore* store = nullptr;
    int frame = 0;
    void Update() override {
        store->SetInt("frame", ++frame);
        // Destroy only marks the object; OnDestroy runs later in the same step, after the updates.
        if (frame == 2) scene().Destroy(&gameObject());
    }
    void OnDestroy() override { store->SetString("farewell", "written while destroyed"); }
};
}  // namespace

TEST(StoreCommitSystem, CommitsEveryFrameAfterDeferredDestruction) {
    TempFolder folder;
    {
        // Declared before the scene so that it is destroyed after it, since both the commit system
        // and the writer refer to it.
        SqliteStore store(folder / "save.db");
        Scene scene;
        scene.AddSystem<StoreCommitSystem>(store);
        scene.CreateGameObject("writer").AddComponent<Writer>().store = &store;
        scene.Step(1.0 / 60);
        EXPECT_EQ(store.PendingCount(), 0u);
        scene.Step(1.0 / 60);
        // Would be 1 if the commit ran before the deferred destruction, because OnDestroy writes a
        // key of its own.
        EXPECT_EQ(store.PendingCount(), 0u);  // the farewell went with frame 2
        EXPECT_EQ(store.GetString("farewell", ""), "written while destroyed");
    }
    SqliteStore store(folder / "save.db");
    // The writer was destroyed in its second frame, and the count in the file ends there.
    EXPECT_EQ(store.GetInt("frame", 0), 2);
    EXPECT_EQ(store.GetString("farewell", ""), "written while destroyed");
}
