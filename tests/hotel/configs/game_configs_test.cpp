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
    EXPECT_EQ(c.PerGuestPrice(static_cast<RoomType>(7), false), 0);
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
    };
    for (const Case& c : cases) {
        nlohmann::json json = Shipped();
        if (c.value.is_null()) json.erase(c.field);
        else json[c.field] = c.value;
        const std::string error = ErrorOf(json);
        EXPECT_NE(error.find(std::string("test.json: field '") + c.field + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.field << ": " << error;
    }
}

TEST(GameConfigs, AcceptsTheEdgesOfEachRange) {
    nlohmann::json json = Shipped();
    json["vipFrequency"] = 100;
    json["normalRoomPrice"] = 0;
    json["playerCapabilityMaxLevel"] = 1;
    json["groupSpawningDelay"] = 0;
    EXPECT_EQ(ErrorOf(json), "");
}

TEST(GameConfigs, RefusesTextThatIsNotARecord) {
    EXPECT_THROW(GameConfigs::LoadText("{", "x.json"), ConfigError);
    EXPECT_THROW(GameConfigs::LoadText("[1,2]", "x.json"), ConfigError);
    EXPECT_THROW(GameConfigs::LoadFile("/nonexistent/file.json"), ConfigError);
}
