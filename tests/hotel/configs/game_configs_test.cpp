/*
 * Checks that the shipped tuning record loads and that a bad record is refused with a message
 * saying where and why. The range tests take a copy of the shipped record, change fields in it and
 * pass it through a helper that turns the loader's exception into text. Inputs that a json object
 * cannot hold, such as a field given twice, go to the loader as raw text instead.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "hotel/GameConfigs.h"

using namespace Lodgecraft;

namespace {

nlohmann::json Shipped() {
    std::ifstream in(std::string(LC_SOURCE_DIR) + "/assets/config/game_configs.json");
    return nlohmann::json::parse(in);
}

// Dumps the record back to text so that it takes the loader's normal path. An empty result means
// the record loaded; only ConfigError is turned into text, so another exception type still escapes
// to the test.
std::string ErrorOf(const nlohmann::json& json) {
    try {
        GameConfigs::LoadText(json.dump(), "test.json");
    } catch (const ConfigError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(GameConfigs, TheShippedRecordLoadsAndChargesPerGuest) {
    GameConfigs c = GameConfigs::LoadFile(std::string(LC_SOURCE_DIR) + "/assets/config/game_configs.json");
    EXPECT_EQ(2 * c.PerGuestPrice(RoomType::Family, true), 2 * c.familyRoomVipPrice);
    EXPECT_EQ(7 * c.PerGuestPrice(RoomType::Party, false), 7 * c.partyRoomPrice);
    // A value that matches no priced room type must give 0 rather than some other room's price.
    EXPECT_EQ(c.PerGuestPrice(static_cast<RoomType>(7), false), 0);
    // The loader itself accepts a delay of 0, as the range test below shows, so the shipped value
    // is checked here.
    EXPECT_GT(c.groupSpawningDelay, 0);
}

TEST(GameConfigs, RefusesBadValuesNamingTheFieldAndTheReason) {
    struct Case {
        const char* field;
        nlohmann::json value;  // null: remove the field
        const char* reason;
    };
    const Case cases[] = {
        {"normalRoomPrice", nullptr, "missing"},
        {"normalRoomPrice", -1, "a price cannot be negative"},
        {"normalRoomPrice", 2.5, "must be a whole number"},
        {"normalRoomPrice", "10", "must be a number"},
        {"upgradeDeskUnlockedNumbers", -3, "an amount cannot be negative"},
        {"coupleUsingRoomTime", -0.5, "a time cannot be negative"},
        {"vipFrequency", 100.5, "a percentage must be from 0 to 100"},
        {"vipFrequency", -1, "a percentage must be from 0 to 100"},
        {"playerCapabilityPriceIncrementalRate", 0, "a rate must be above 0"},
        {"staffCleaningSpeedIncrementalRate", -2, "a rate must be above 0"},
        {"playerCapabilityMaxLevel", 0, "a maximum level must be 1 or more"},
        {"normalRoomPrce", 3, "not a field of the tuning record"},
        // A time that never ends serves no guest; a per-guest price whose charge overflows 32 bits.
        {"coupleUsingRoomTime", 1e308, "a time must be at most 3600 seconds"},
        {"groupSpawningDelay", 3600.5, "a time must be at most 3600 seconds"},
        {"normalRoomPrice", 2147483647, "a per-guest price must be at most 100000"},
        {"partyRoomVipPrice", 100001, "so that the room charge of a group of up to 1000 guests cannot overflow"},
        {"normalRoomUnlockingPrice", 1000000001, "a price must be at most 1000000000"},
        {"playerCapabilityIncrementalAmount", 101, "an amount must be at most 100"},
        {"staffCapabilityMaxLevel", 2147483647, "a maximum level must be at most 100"},
        {"playerCapabilityPriceIncrementalRate", 1e30, "a rate must be at most 100"},
        {"playerCleaningSpeedInitialValue", 1e7, "must be at most 1000000"},
        {"normalRoomPrice", 1e20, "must be a whole number"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the changed field the only possible cause of the error.
        nlohmann::json json = Shipped();
        // Assigning to a name the record lacks adds a key, so the misspelt normalRoomPrce case
        // leaves the correct field in place and can fail only as an unknown field.
        if (c.value.is_null()) json.erase(c.field);
        else json[c.field] = c.value;
        const std::string error = ErrorOf(json);
        // The message must open its complaint with the source name passed to LoadText and the
        // quoted field. If the record loads by mistake, the error is empty and both searches fail.
        EXPECT_NE(error.find(std::string("test.json: field '") + c.field + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.field << ": " << error;
    }
}

TEST(GameConfigs, AcceptsTheEdgesOfEachRange) {
    nlohmann::json json = Shipped();
    // These four sit exactly on a limit: the top of the percentage range and the lowest price,
    // level and time. Each must pass, so the limits are inclusive.
    json["vipFrequency"] = 100;
    json["normalRoomPrice"] = 0;
    json["playerCapabilityMaxLevel"] = 1;
    json["groupSpawningDelay"] = 0;
    EXPECT_EQ(ErrorOf(json), "");
    // The upper limits are added to the same record, so the second check covers both sets of edges
    // together.
    json["partyRoomVipPrice"] = GameConfigs::kMaxGuestPrice;
    json["coupleUsingRoomTime"] = GameConfigs::kMaxSeconds;
    json["staffCapabilityMaxLevel"] = GameConfigs::kMaxLevel;
    json["hotelZoneUnlockingPrice"] = GameConfigs::kMaxPrice;
    json["staffCleaningSpeedIncrementalRate"] = GameConfigs::kMaxRate;
    EXPECT_EQ(ErrorOf(json), "");
    // Checked at compile time: 100000 per guest times 1000 guests is 100000000, which fits in 32
    // bits. The cast widens the product before it is compared, so raising either constant too far
    // stops the build.
    static_assert(static_cast<long long>(GameConfigs::kMaxGuestPrice) * GameConfigs::kMaxGroupGuests <= 2147483647);
}

TEST(GameConfigs, RefusesTheTextsNlohmannWouldAbortOnOrReadWrongNamingThePlace) {
    const std::string shipped = Shipped().dump(1);
    struct Case {
        std::string text;
        const char* says;
    };
    const std::string body = shipped.substr(1);  // after the opening brace
    // Each text puts its fault right after the opening brace, which keeps the expected columns
    // fixed. The prefix before the value takes 12 characters, so 1e400 starts at column 13. In the
    // nesting case the outer object is level 1 and the first bracket, at column 13, is level 2, so
    // level 65 opens at column 76. The padding of 2097152 spaces is twice the size limit.
    const Case cases[] = {
        // The last of two would win silently.
        {"{\"normalRoomPrice\": 500,\n" + body, "test.json: field 'normalRoomPrice': given twice; keep one"},
        {"{\"vipTips\": 1e400,\n" + body, "test.json: line 1, column 13: the number \"1e400\" is out of range"},
        {"{\"vipTips\": " + std::string(20000, '[') + std::string(20000, ']') + ",\n" + body,
         "test.json: line 1, column 76: nested deeper than 64 levels"},
        {"{" + std::string(2u << 20, ' ') + body, "test.json: is larger than 1048576 bytes"},
    };
    // ErrorOf cannot serve here, because it takes a parsed object, which has already lost a
    // duplicate key.
    for (const Case& c : cases) {
        std::string error;
        try {
            GameConfigs::LoadText(c.text, "test.json");
        } catch (const ConfigError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.says), std::string::npos) << c.says << "\n -> " << error;
    }
}

TEST(GameConfigs, RefusesTextThatIsNotARecord) {
    EXPECT_THROW(GameConfigs::LoadText("{", "x.json"), ConfigError);
    // Valid JSON, but an array has no fields to read, so it is refused like the truncated text
    // above and the unreadable path below.
    EXPECT_THROW(GameConfigs::LoadText("[1,2]", "x.json"), ConfigError);
    EXPECT_THROW(GameConfigs::LoadFile("/nonexistent/file.json"), ConfigError);
}
