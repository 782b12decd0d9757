// The level file and the value definitions: the shipped files load, bad values are refused with
// the file, the place and the reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/LevelError.h"
#include "hotel/GameConfigs.h"
#include "content/LevelLoader.h"
#include "content/ValueDefinitions.h"

namespace {

using Lodgecraft::Content::LevelError;
using Lodgecraft::Content::LevelLoader;
using Lodgecraft::Content::LevelLayout;
using Lodgecraft::Content::ValueDefinitions;
using nlohmann::json;

std::string LevelPath() { return Lodgecraft::App::AssetsDir() + "/levels/level1.json"; }
// Parses the file anew on each call, so a case can alter its copy without touching the next one's.
json ShippedLevel() { return json::parse(LevelLoader::ReadFile(LevelPath())); }

// The message of the refusal, or "" when the text loads.
std::string Refusal(const std::string& text) {
    // Only LevelError counts as a refusal; another exception type escapes and fails the test. The
    // text is loaded with the default options, which require save names, and "test.json" is the
    // file name the messages then carry.
    try {
        LevelLoader::LoadText(text, "test.json");
    } catch (const LevelError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(LevelFile, TheShippedLevelHasEverythingTheHotelNeeds) {
    const LevelLayout level = LevelLoader::LoadFile(LevelPath());
    EXPECT_GE(level.zones.size(), 3u);
    // The chain below puts each zone in exactly one group: open from the start, bought at the
    // shared price, or bought at a price of its own. An open zone is counted as open before its
    // price is looked at.
    int open = 0, shared = 0, own = 0;
    for (const auto& z : level.zones) {
        if (z.open) ++open;
        else if (z.sharedPrice) ++shared;
        else ++own;
    }
    EXPECT_GE(open, 1);
    EXPECT_GE(shared, 1);
    EXPECT_GE(own, 1);
    EXPECT_GE(level.rooms.size(), 9u);
    // A set, so its size is the number of different room types in use; all three must appear. The
    // other checks are lower bounds, which leaves room for the level to grow without a change
    // here.
    std::set<Lodgecraft::RoomType> types;
    int mirrored = 0;
    for (const auto& r : level.rooms) {
        types.insert(r.type);
        mirrored += r.mirrored ? 1 : 0;
    }
    EXPECT_EQ(types.size(), 3u);
    EXPECT_GE(mirrored, 1);
    EXPECT_GE(level.desk.queue.size(), 4u);
    EXPECT_GE(level.patrol.size(), 2u);
}

TEST(LevelFile, BadValuesAreRefusedWithThePlaceAndTheReason) {
    struct Case {
        // Only names the case in a failure message; it plays no part in the check.
        const char* what;
        std::function<void(json&)> change;
        std::vector<std::string> expected;  // fragments of the message
    };
    // Each change breaks one thing, and the indices and names in it refer to the shipped level, so
    // reordering its zones or rooms can break a case. The case without an open zone moves the
    // Lobby's rooms to EastWing, or they would be refused for naming a zone that is gone. The
    // control character literal is split in two because "\x1b" followed by "bby" would take the
    // b's as further hex digits. Save names share one pool: a room's pile may not repeat a zone's
    // slot name, and the message gives both places.
    const std::vector<Case> cases = {
        {"missing list", [](json& j) { j.erase("rooms"); }, {"test.json: /: the field 'rooms' is missing"}},
        {"unknown room type", [](json& j) { j["rooms"][3]["type"] = "Suite"; }, {"/rooms/3/type", "Normal, Family or Party", "Suite"}},
        {"typo in a field", [](json& j) { j["rooms"][0]["rotaton"] = 90; }, {"/rooms/0/rotaton", "unknown field"}},
        {"text for a number", [](json& j) { j["desk"]["facing"] = "north"; }, {"/desk/facing", "must be a number"}},
        {"point of three numbers", [](json& j) { j["exit"] = json::array({1, 2, 3}); }, {"/exit", "[x, z]"}},
        {"point off the floor", [](json& j) { j["player"]["position"] = json::array({500, 0}); }, {"/player/position", "not on any floor"}},
        {"room off the floor", [](json& j) { j["rooms"][0]["position"] = json::array({-17, 2}); }, {"/rooms/0/position", "off the floor"}},
        {"rooms overlapping", [](json& j) { j["rooms"][1]["position"] = j["rooms"][0]["position"]; }, {"/rooms/1/position", "overlaps room \"Room01\""}},
        {"room in no zone", [](json& j) { j["rooms"][2]["zone"] = "Basement"; }, {"/rooms/2/zone", "no zone is named \"Basement\""}},
        {"control character quoted", [](json& j) { j["rooms"][2]["zone"] = "L\x7f\x1b" "bby"; }, {"/rooms/2/zone", "\"L\\u007f\\u001bbby\""}},
        {"no open zone", [](json& j) { j["zones"].erase(0); for (auto& r : j["rooms"]) if (r["zone"] == "Lobby") r["zone"] = "EastWing"; },
         {"/zones", "at least one zone must be open"}},
        {"zone price zero", [](json& j) { j["zones"][2]["price"] = 0; }, {"/zones/2/price", "from 1"}},
        {"zone price word", [](json& j) { j["zones"][1]["price"] = "cheap"; }, {"/zones/1/price", "\"shared\""}},
        {"open zone with a slot", [](json& j) { j["zones"][0]["price"] = 5; }, {"/zones/0", "open zone has no price"}},
        {"empty queue", [](json& j) { j["desk"]["queue"] = json::array(); }, {"/desk/queue", "from 1 to 16"}},
        {"missing save name", [](json& j) { j["rooms"][4].erase("pileSaveName"); }, {"/rooms/4", "pileSaveName", "name-saved-objects"}},
        {"save name with spaces", [](json& j) { j["rooms"][4]["slotSaveName"] = "Room 4!"; }, {"/rooms/4/slotSaveName", "letters, digits or underscores"}},
        {"two slots, one name", [](json& j) { j["rooms"][5]["slotSaveName"] = j["rooms"][2]["slotSaveName"]; },
         {"is used at /rooms/2/slotSaveName and at /rooms/5/slotSaveName"}},
        {"a slot and a pile, one name", [](json& j) { j["rooms"][1]["pileSaveName"] = j["zones"][1]["slot"]["saveName"]; },
         {"/zones/1/slot/saveName and at /rooms/1/pileSaveName"}},
        {"other format", [](json& j) { j["format"] = 2; }, {"/format", "from 1 to 1"}},
        {"open room in a closed zone", [](json& j) { j["rooms"][4]["open"] = true; }, {"/rooms/4/open", "zone open from the start", "EastWing"}},
        {"open room not a flag", [](json& j) { j["rooms"][0]["open"] = 1; }, {"/rooms/0/open"}},
        {"arrival without points", [](json& j) { j["arrival"] = json{{"flyOver", json::array()}}; }, {"/arrival/flyOver", "from 1 to 16"}},
        {"arrival point off the floor", [](json& j) { j["arrival"] = json{{"flyOver", json::array({json::array({0, 900})})}}; },
         {"/arrival/flyOver/0", "not on any floor"}},
        {"arrival hold too long", [](json& j) { j["arrival"] = json{{"flyOver", json::array({json::array({0, 0})})}, {"secondsPerPoint", 60}}; },
         {"/arrival/secondsPerPoint"}},
        {"arrival typo", [](json& j) { j["arrival"] = json{{"flyOver", json::array({json::array({0, 0})})}, {"seconds", 1}}; },
         {"/arrival/seconds", "unknown field"}},
        {"not an object", [](json& j) { j = json::array(); }, {"/: must be an object"}},
    };
    for (const Case& c : cases) {
        json level = ShippedLevel();
        c.change(level);
        // Goes back through text, so the case runs the same parsing as a file on disk.
        const std::string message = Refusal(level.dump(2));
        // An ASSERT, so the first case that is accepted ends the test; a wrong message below only
        // fails its own check and the loop goes on.
        ASSERT_FALSE(message.empty()) << c.what << ": was accepted";
        for (const std::string& fragment : c.expected) EXPECT_NE(message.find(fragment), std::string::npos) << c.what << ": " << message;
    }
}

TEST(LevelFile, TheSecondHotelIsBiggerWithAWingShapeTheFirstLacksAndArrivesByCamera) {
    const LevelLayout first = LevelLoader::LoadFile(Lodgecraft::App::AssetsDir() + "/levels/level1.json");
    const LevelLayout second = LevelLoader::LoadFile(Lodgecraft::App::AssetsDir() + "/levels/level2.json");
    EXPECT_EQ(second.level, 2);
    EXPECT_GE(second.zones.size(), 4u);
    EXPECT_GE(second.rooms.size(), 14u);
    EXPECT_GT(second.rooms.size(), first.rooms.size());
    EXPECT_GT(second.floors.size(), first.floors.size());  // the hall across the north closes a ring round a courtyard
    ASSERT_TRUE(second.arrival.has_value());
    EXPECT_FALSE(first.arrival.has_value());
    // It comes with one room, so that a player who arrives with nothing can start.
    const auto given = std::count_if(second.rooms.begin(), second.rooms.end(), [](const auto& r) { return r.open; });
    EXPECT_EQ(given, 1);
    // rfind with position 0 can match only at the start, so a result of 0 means the name begins
    // with the prefix. It keeps the second hotel's slots apart from the first's in the saves.
    for (const auto& r : second.rooms) EXPECT_EQ(r.slotSaveName.rfind("Level_2_", 0), 0u) << r.name;
}

TEST(LevelFile, BrokenJsonNamesItsLineAndColumn) {
    // The third line is two spaces, "level" in quotes (columns 3 to 9), a colon at 10, a space at
    // 11 and the stray comma at 12. Both line and column count from 1.
    const std::string message = Refusal("{\n  \"format\": 1,\n  \"level\": ,\n}");
    EXPECT_NE(message.find("test.json: line 3, column 12"), std::string::npos) << message;
}

TEST(LevelFile, AFileThatCannotBeReadIsNamed) {
    try {
        // An unreadable file raises the same LevelError as a bad value, so a caller needs one
        // handler for both.
        LevelLoader::LoadFile("/nonexistent/level.json");
        FAIL() << "no refusal";
    } catch (const LevelError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/level.json: cannot be read"), std::string::npos);
    }
}

TEST(LevelFile, TheNamingToolReadsFilesWithoutSaveNames) {
    json level = ShippedLevel();
    // Takes both names from all rooms and leaves the zones' slots as they are, so only the rooms'
    // names are absent.
    for (auto& r : level["rooms"]) {
        r.erase("slotSaveName");
        r.erase("pileSaveName");
    }
    LevelLoader::Options options;
    // Lifts only the demand that the names be present; they come back as empty strings. The last
    // check loads the same level with default options and expects a refusal, which shows that this
    // option makes the difference.
    options.requireSaveNames = false;
    const LevelLayout plan = LevelLoader::LoadText(level.dump(), "test.json", options);
    EXPECT_TRUE(plan.rooms[0].slotSaveName.empty());
    EXPECT_FALSE(Refusal(level.dump()).empty());
}

TEST(ValueFile, TheShippedValuesHaveDistinctKeysAndAnAffordableStart) {
    const ValueDefinitions values = ValueDefinitions::LoadFile(Lodgecraft::App::AssetsDir() + "/config/values.json");
    std::set<std::string> keys;
    // insert reports false in `second` when the key is already there, so a failure prints the
    // repeated key.
    for (const auto& e : values.entries) EXPECT_TRUE(keys.insert(e.key).second) << e.key;
    // With no money or no capacity at the start a new player could not get going, so neither
    // default may be zero.
    EXPECT_GT(values.Get("money").defaultValue, 0);
    EXPECT_GE(values.Get("playerCapability").defaultValue, 1);
}

TEST(ValueFile, BadEntriesAreRefused) {
    const json shipped = json::parse(LevelLoader::ReadFile(Lodgecraft::App::AssetsDir() + "/config/values.json"));
    struct Case {
        std::function<void(json&)> change;
        std::string fragment;
    };
    // Types are strict in both directions: true is no number, and 1 is no flag. An entry outside
    // the known set is refused as well as a missing one, and two entries may not store under the
    // same key.
    const std::vector<Case> cases = {
        {[](json& j) { j["firstRoom"]["key"] = "Money"; }, "/firstRoom/key: the key \"Money\" is also the key of 'money'"},
        {[](json& j) { j.erase("money"); }, "/: the field 'money' is missing"},
        {[](json& j) { j["money"]["default"] = -5; }, "/money/default: must be from 0"},
        {[](json& j) { j["leadingProgressDuration"]["default"] = true; }, "/leadingProgressDuration/default: must be a number"},
        {[](json& j) { j["firstRoom"]["default"] = 1; }, "/firstRoom/default: must be true or false"},
        {[](json& j) { j["bonus"] = {{"key", "Bonus"}, {"default", 1}}; }, "/bonus: unknown persistent value"},
        {[](json& j) { j["money"]["key"] = "my money"; }, "/money/key: a key is 1 to 64 letters"},
    };
    for (const Case& c : cases) {
        json values = shipped;
        c.change(values);
        try {
            ValueDefinitions::LoadText(values.dump(), "values.json");
            // ADD_FAILURE records the failure without leaving the function, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted: " << c.fragment;
        } catch (const LevelError& e) {
            // The fragment must follow the file name directly, so this also checks that the place
            // comes first in the message.
            EXPECT_NE(std::string(e.what()).find("values.json: " + c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(ValueFile, EachHotelKeepsItsOwnKeysButTheMoneyIsOne) {
    const auto shipped = Lodgecraft::Content::ValueDefinitions::LoadFile(Lodgecraft::App::AssetsDir() + "/config/values.json");
    const auto first = shipped.ForLevel(1);
    const auto second = shipped.ForLevel(2);
    // An ASSERT, because the loop below pairs the entries by index.
    ASSERT_EQ(first.entries.size(), shipped.entries.size());
    std::set<std::string> keys;
    for (std::size_t i = 0; i < shipped.entries.size(); ++i) {
        SCOPED_TRACE(shipped.entries[i].field);
        // Hotel 1's keys are those saves have held all along.
        EXPECT_EQ(first.entries[i].key, shipped.entries[i].key);
        // Money is the one value both hotels share, so its key stays as it is; the rest get the
        // prefix, as in "Level_2_" plus the first hotel's key. Changing either form would make
        // existing saves lose the values stored under it.
        if (std::string(shipped.entries[i].field) == "money") {
            EXPECT_EQ(second.entries[i].key, shipped.entries[i].key);
        } else {
            EXPECT_EQ(second.entries[i].key, "Level_2_" + shipped.entries[i].key);
        }
        EXPECT_EQ(second.entries[i].defaultValue, shipped.entries[i].defaultValue);
        keys.insert(first.entries[i].key);
        keys.insert(second.entries[i].key);
    }
    // With n values the two hotels have 2n keys, less one because money is shared: 10 values would
    // give 19. A smaller set would mean that a prefixed key collides with another.
    EXPECT_EQ(keys.size(), 2 * shipped.entries.size() - 1);
}

namespace {

// A copy of the shipped assets whose second hotel's file `change` alters.
std::string AssetsWithSecondHotel(const std::string& name, const std::function<void(json&)>& change) {
    namespace fs = std::filesystem;
    // The case name keeps the copies of one run apart, and the process id keeps apart test
    // programs running at the same time.
    const fs::path dir = fs::temp_directory_path() / ("lodgecraft-levels-" + name + "-" + std::to_string(::getpid()));
    // Clears a leftover directory of the same name first, since the copy below does not overwrite
    // and would throw on files that already exist.
    fs::remove_all(dir);
    fs::copy(Lodgecraft::App::AssetsDir(), dir, fs::copy_options::recursive);
    json level = json::parse(LevelLoader::ReadFile((dir / "levels" / "level2.json").string()));
    change(level);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the path is returned. Deleting the directory is left to the caller.
    std::ofstream(dir / "levels" / "level2.json") << level.dump(2);
    return dir.string();
}

}  // namespace

TEST(LevelList, TheShippedHotelsLoadInOrderEachWithItsOwnTuningRecord) {
    const auto levels = Lodgecraft::Content::ContentAssets::LoadLevels(Lodgecraft::App::AssetsDir(), "");
    // An ASSERT, since the lines below index both hotels.
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]->level.level, 1);
    EXPECT_EQ(levels[1]->level.level, 2);
    const auto& a = *levels[0]->configs;
    const auto& b = *levels[1]->configs;
    // Dearer to build and dearer to stay in, with its own VIP share.
    EXPECT_GT(b.normalRoomUnlockingPrice, a.normalRoomUnlockingPrice);
    EXPECT_GT(b.hotelZoneUnlockingPrice, a.hotelZoneUnlockingPrice);
    EXPECT_GT(b.normalRoomPrice, a.normalRoomPrice);
    EXPECT_GT(b.partyRoomVipPrice, a.partyRoomVipPrice);
    // Only has to differ, in either direction, unlike the prices above, which must rise.
    EXPECT_NE(b.vipFrequency, a.vipFrequency);
    // The rule for keys holds for the loaded hotels too: one key for money, separate ones for the
    // rest.
    EXPECT_EQ(levels[1]->values.Get("money").key, levels[0]->values.Get("money").key);
    EXPECT_NE(levels[1]->values.Get("playerCapabilityLevel").key, levels[0]->values.Get("playerCapabilityLevel").key);
}

TEST(LevelList, AHotelFileOutOfPlaceOrSharingASaveNameIsRefused) {
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        std::vector<std::string> expected;
    };
    // The first case gives level2.json a number that does not fit its place in the list. The
    // second reuses a save name from level1.json, which is valid within its own file, so only a
    // check across the hotels can find it. Both messages must name level2.json, the file at fault.
    const std::vector<Case> cases = {
        {"number", [](json& j) { j["level"] = 3; }, {"level2.json", "/level", "says it is level 3"}},
        {"shared", [](json& j) { j["rooms"][2]["pileSaveName"] = "Level_1_MoneyBundle_0"; },
         {"level2.json", "Level_1_MoneyBundle_0", "level1.json too"}},
    };
    for (const Case& c : cases) {
        const std::string dir = AssetsWithSecondHotel(c.name, c.change);
        try {
            Lodgecraft::Content::ContentAssets::LoadLevels(dir, "");
            ADD_FAILURE() << c.name << ": was accepted";
        } catch (const LevelError& e) {
            for (const std::string& fragment : c.expected) EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << c.name << ": " << e.what();
        }
        // Reached both when the hotel was accepted and when it was refused with a LevelError, so
        // the copy goes away in either case.
        std::filesystem::remove_all(dir);
    }
    // A --config for a hotel the game does not have.
    EXPECT_THROW(Lodgecraft::Content::ContentAssets::LoadLevels(Lodgecraft::App::AssetsDir(), "", 3), LevelError);
}
