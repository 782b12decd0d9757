// Behaviour that both backends share, run through one table of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "TempFolder.h"

using namespace Engine;

namespace {

// The exact bits of a float (memcpy, not bit_cast: the web toolchain's library has none).
std::uint32_t Bits(float f) {
    // Comparing bits tells -0.0f (0x80000000) from 0.0f (all bits zero), which == calls equal; the
    // "negative zero" case depends on this.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Opens the backend under test; Reopen() closes and opens the file again (the memory store has
// no file, so it stays as it is).
class Harness {
public:
    explicit Harness(bool sqlite) : m_Sqlite(sqlite) { Open(); }
    // On the SQLite backend the reference dies with Reopen(), which replaces the object, so the
    // tests call Store() afresh each time instead of keeping it.
    KeyValueStore& Store() { return *m_Store; }
    void Reopen() {
        if (!m_Sqlite) return;
        // The old store must go before Open() runs: make_unique builds the new object before the
        // assignment drops the old one, so two stores would otherwise hold the same file at once.
        m_Store.reset();
        Open();
    }

private:
    void Open() {
        // The path is the same on each call, so the second Open() finds what the first store left
        // in the file.
        if (m_Sqlite) m_Store = std::make_unique<SqliteStore>(m_Folder / "save.db");
        else m_Store = std::make_unique<MemoryStore>();
    }
    bool m_Sqlite;
    // Declared before m_Store, so it exists when the constructor calls Open() and is destroyed
    // after the store that has its file in there.
    TempFolder m_Folder;
    std::unique_ptr<KeyValueStore> m_Store;
};

// The parameter picks the backend: true for SQLite, false for memory. GoogleTest builds a new
// fixture for each test, so no test sees the keys of another.
class EveryStore : public ::testing::TestWithParam<bool> {
protected:
    Harness harness{GetParam()};
    KeyValueStore& Store() { return harness.Store(); }
};

struct Case {
    std::string key;
    StoreValue value;
};

// The keys must stay distinct: the tests write all cases first and check them afterwards, so a
// repeated key would fail the check of its earlier case.
std::vector<Case> Cases() {
    using F = std::numeric_limits<float>;
    using I = std::numeric_limits<std::int32_t>;
    // Texts and keys with a NUL inside pass their length, because the constructor from a plain
    // char pointer would stop at the NUL: "a\0b" is 3 bytes long and "key\0with NUL" is 12.
    return {
        {"zero", std::int32_t{0}},
        {"int max", I::max()},
        {"int min", I::min()},
        {"minus one", std::int32_t{-1}},
        {"one and a half", 1.5f},
        {"negative zero", -0.0f},
        {"smallest denormal", F::denorm_min()},
        {"float max", F::max()},
        {"float lowest", F::lowest()},
        {"infinity", F::infinity()},
        {"minus infinity", -F::infinity()},
        {"not a number", F::quiet_NaN()},
        {"empty text", std::string()},
        {"digits text", std::string("123")},  // must stay a text, not become an integer
        {"decimal text", std::string("1.5")},
        {"text with NUL", std::string("a\0b", 3)},
        {"unicode text", std::string("Zimmer \xc3\xbc \xe6\x88\xbf\xe9\x97\xb4")},
        {"quote text", std::string("'); DROP TABLE prefs; --")},
        {"long text", std::string(100000, 'x')},
        {"", std::int32_t{7}},
        {"k'; DELETE FROM prefs; --", std::int32_t{3}},
        {std::string("key\0with NUL", 12), 2.5f},
        {std::string(5000, 'k'), std::string("long key")},
        {"\xe6\x88\xbf\xe9\x97\xb4_1", std::int32_t{42}},
    };
}

// None of the three defaults occurs as a value in Cases(), so getting one back shows that the read
// found nothing of its kind. A new case must not use them.
constexpr std::int32_t kIntDefault = -12345;
constexpr float kFloatDefault = -777.25f;
const std::string kTextDefault = "default";

// The value reads back exactly through its own kind; the other kinds yield their defaults.
void ExpectHolds(const KeyValueStore& store, const Case& c, const char* when) {
    // The trace names the stage and the key in each failure below; the cut at 40 characters keeps
    // the 5000-character key out of the output.
    SCOPED_TRACE(::testing::Message() << when << ", key '" << c.key.substr(0, 40) << "'");
    EXPECT_TRUE(store.HasKey(c.key));
    // All three kinds are read for each case. For the value 1.5f, GetInt must give -12345,
    // GetFloat 1.5 and GetString "default": a store may not convert between kinds.
    const std::int32_t i = store.GetInt(c.key, kIntDefault);
    const float f = store.GetFloat(c.key, kFloatDefault);
    const std::string s = store.GetString(c.key, kTextDefault);
    // get_if gives null for a kind that the variant does not hold, so a null pointer below means
    // that the default is expected.
    const auto* wantInt = std::get_if<std::int32_t>(&c.value);
    const auto* wantFloat = std::get_if<float>(&c.value);
    const auto* wantText = std::get_if<std::string>(&c.value);
    EXPECT_EQ(i, wantInt ? *wantInt : kIntDefault);
    EXPECT_EQ(s, wantText ? *wantText : kTextDefault);
    // NaN is not equal to itself and has many bit patterns, so the check asks only that a NaN
    // comes back, not the same one.
    if (wantFloat && std::isnan(*wantFloat)) {
        EXPECT_TRUE(std::isnan(f));
    } else {
        const float want = wantFloat ? *wantFloat : kFloatDefault;
        EXPECT_EQ(Bits(f), Bits(want)) << f << " vs " << want;
    }
}

// The setter follows the kind that the variant holds, so a case is written through the same kind
// by which ExpectHolds() expects to find it.
void Write(KeyValueStore& store, const Case& c) {
    if (const auto* i = std::get_if<std::int32_t>(&c.value)) store.SetInt(c.key, *i);
    else if (const auto* f = std::get_if<float>(&c.value)) store.SetFloat(c.key, *f);
    else store.SetString(c.key, std::get<std::string>(c.value));
}

}  // namespace

// Runs each TEST_P once per backend; the lambda turns the bool into a readable suffix, so a
// failing test's name ends in "/Memory" or "/Sqlite".
INSTANTIATE_TEST_SUITE_P(Backends, EveryStore, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Sqlite") : std::string("Memory"); });

TEST_P(EveryStore, AbsentKeysYieldTheDefaultOfEveryKind) {
    EXPECT_FALSE(Store().HasKey("missing"));
    // The defaults differ from 0 and from the empty string, so a store that answered with a blank
    // value would fail here.
    EXPECT_EQ(Store().GetInt("missing", 5), 5);
    EXPECT_EQ(Store().GetFloat("missing", 0.5f), 0.5f);
    EXPECT_EQ(Store().GetString("missing", "none"), "none");
    Store().DeleteKey("missing");  // deleting what is not there is no error
    Store().Commit();
    Store().Commit();  // nothing pending
    EXPECT_FALSE(Store().HasKey("missing"));
}

TEST_P(EveryStore, ValuesReadBackExactlyThroughTheirOwnKindOnly) {
    const auto cases = Cases();
    for (const Case& c : cases) Write(Store(), c);
    // Writes must be readable while still pending; the later passes check the same values once
    // committed and once loaded from the file.
    for (const Case& c : cases) ExpectHolds(Store(), c, "before the commit");
    Store().Commit();
    for (const Case& c : cases) ExpectHolds(Store(), c, "after the commit");
    harness.Reopen();
    for (const Case& c : cases) ExpectHolds(Store(), c, "after reopening");
}

TEST_P(EveryStore, AWriteOfAnotherKindReplacesTheValue) {
    const auto cases = Cases();
    // Every key gets the next case's value, so that each one changes kind (or stays, by chance).
    for (const Case& c : cases) Write(Store(), c);
    // Committing first makes the second round replace saved values, not just pending ones.
    Store().Commit();
    std::vector<Case> moved;
    // Shifts the values by one and wraps at the end: "minus one" gets 1.5f and changes kind,
    // "zero" gets the largest int and stays an int, and the last key gets the 0 of the first case.
    for (std::size_t i = 0; i < cases.size(); ++i) moved.push_back({cases[i].key, cases[(i + 1) % cases.size()].value});
    for (const Case& c : moved) Write(Store(), c);
    Store().Commit();
    harness.Reopen();
    for (const Case& c : moved) ExpectHolds(Store(), c, "after the kinds changed");
}

TEST_P(EveryStore, DeletedKeysReadTheirDefaultsAndStayDeleted) {
    Store().SetInt("gone", 1);
    Store().SetString("kept", "here");
    // The key is saved before it is deleted, so the deletion itself must reach the file; otherwise
    // reopening would bring the 1 back.
    Store().Commit();
    Store().DeleteKey("gone");
    EXPECT_FALSE(Store().HasKey("gone"));
    EXPECT_EQ(Store().GetInt("gone", 9), 9);
    Store().Commit();
    harness.Reopen();
    EXPECT_FALSE(Store().HasKey("gone"));
    EXPECT_EQ(Store().GetString("kept", ""), "here");
}

TEST_P(EveryStore, SeveralChangesToOneKeyInAFrameEndAsTheLastOne) {
    Store().SetInt("back", 1);
    Store().SetInt("deleted later", 1);
    // "back" and "deleted later" now have saved values, while the other keys of the frame below
    // are new to the store, so both starting points are covered.
    Store().Commit();
    // One frame:
    Store().SetInt("set then deleted", 1);
    Store().DeleteKey("set then deleted");
    Store().DeleteKey("back");
    Store().SetString("back", "again");
    Store().SetInt("changes kind", 1);
    Store().SetFloat("changes kind", 2.5f);
    Store().SetInt("deleted later", 2);
    Store().DeleteKey("deleted later");
    Store().Commit();
    harness.Reopen();
    EXPECT_FALSE(Store().HasKey("set then deleted"));
    EXPECT_EQ(Store().GetString("back", ""), "again");
    // The int 1 was replaced by a float within the frame, so the int read falls back to its
    // default, 0.
    EXPECT_EQ(Store().GetInt("changes kind", 0), 0);
    EXPECT_EQ(Store().GetFloat("changes kind", 0), 2.5f);
    EXPECT_FALSE(Store().HasKey("deleted later"));
}

TEST_P(EveryStore, KeysReservedAheadAreInvisibleUntilWrittenAndThenReadBack) {
    Store().SetInt("before", 7);
    // "before" is still uncommitted here, so reserving must neither drop its value nor lose the
    // pending write; the last line of the test checks this after reopening.
    Store().ReserveKeys(4);
    // The entries made ahead hold no key of their own.
    for (const char* key : {"", "0", "1", "3"}) EXPECT_FALSE(Store().HasKey(key)) << key;
    // More first writes than reserved, and a key longer than a reserved entry holds.
    auto cases = Cases();
    cases.push_back({std::string(MemoryStore::kReservedKeyLength * 2, 'k'), StoreValue(std::int32_t{11})});
    for (const Case& c : cases) Write(Store(), c);
    for (const Case& c : cases) ExpectHolds(Store(), c, "after first writes into reserved entries");
    // Frees one entry while the other writes are still pending, then reserves and writes the same
    // key again, so the commit has to save the new value and not the deletion.
    Store().DeleteKey(cases.front().key);
    Store().ReserveKeys(2);  // again, over what is left
    Write(Store(), cases.front());
    Store().Commit();
    harness.Reopen();
    for (const Case& c : cases) ExpectHolds(Store(), c, "after reopening");
    EXPECT_EQ(Store().GetInt("before", 0), 7);
}

TEST(MemoryStore, ReservedEntriesDoNotCountAsKeys) {
    MemoryStore store;
    store.ReserveKeys(8);
    // Size() counts written keys only: the eight reserved entries add nothing, and the first write
    // raises it to 1, not 9.
    EXPECT_EQ(store.Size(), 0u);
    store.SetInt("slot", 3);
    EXPECT_EQ(store.Size(), 1u);
    EXPECT_EQ(store.GetInt("slot", 0), 3);
}

TEST_P(EveryStore, FramesOfWritesIntoReusedEntriesAllReachTheSave) {
    // Three entries are fewer than the four keys written per frame, so the first frame already
    // needs more than was reserved.
    Store().ReserveKeys(3);
    // Each frame writes some keys of the last one and some new ones; the last value of each counts.
    for (int frame = 0; frame < 6; ++frame) {
        // Frame 0 writes keys 0 to 3, frame 1 keys 1 to 4 and frame 5 keys 5 to 8. The frame is
        // part of the value, so a stale value from an earlier frame shows up as a difference of 10
        // or more.
        for (int k = frame; k < frame + 4; ++k) Store().SetInt("key " + std::to_string(k), frame * 10 + k);
        Store().Commit();
    }
    Store().DeleteKey("key 2");
    Store().Commit();
    harness.Reopen();
    for (int k = 0; k < 9; ++k) {
        // Key k is last written in frame k, or in frame 5 if k is larger: key 3 ends as 3 * 10 + 3
        // = 33 and key 7 as 5 * 10 + 7 = 57.
        const int lastFrame = std::min(k, 5);
        if (k == 2) EXPECT_FALSE(Store().HasKey("key 2"));
        else EXPECT_EQ(Store().GetInt("key " + std::to_string(k), -1), lastFrame * 10 + k) << k;
    }
}
