#include "hotel/GameConfigs.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Lodgecraft {
namespace {

// What values a field accepts.
enum class Rule {
    Price,       // int >= 0
    Amount,      // int >= 0
    Time,        // float >= 0
    Percentage,  // float in 0..100
    Rate,        // float > 0
    MaxLevel,    // int >= 1
    Value,       // float >= 0
};

struct Field {
    const char* name;
    Rule rule;
    int GameConfigs::* intMember;
    float GameConfigs::* floatMember;
};

#define LC_INT(name, rule) Field{#name, Rule::rule, &GameConfigs::name, nullptr}
#define LC_FLOAT(name, rule) Field{#name, Rule::rule, nullptr, &GameConfigs::name}

const Field kFields[] = {
    LC_INT(normalRoomUnlockingPrice, Price),
    LC_INT(familyRoomUnlockingPrice, Price),
    LC_INT(partyRoomUnlockingPrice, Price),
    LC_INT(hotelZoneUnlockingPrice, Price),
    LC_INT(firstStaffHiringPrice, Price),
    LC_INT(secondStaffHiringPrice, Price),
    LC_INT(thirdStaffHiringPrice, Price),
    LC_INT(fourthStaffHiringPrice, Price),
    LC_INT(normalRoomPrice, Price),
    LC_INT(normalRoomVipPrice, Price),
    LC_INT(familyRoomPrice, Price),
    LC_INT(familyRoomVipPrice, Price),
    LC_INT(partyRoomPrice, Price),
    LC_INT(partyRoomVipPrice, Price),
    LC_INT(vipTips, Price),
    LC_FLOAT(coupleUsingRoomTime, Time),
    LC_FLOAT(familyUsingRoomTime, Time),
    LC_FLOAT(partyUsingRoomTime, Time),
    LC_FLOAT(vipFrequency, Percentage),
    LC_FLOAT(groupSpawningDelay, Time),
    LC_INT(upgradeDeskUnlockedNumbers, Amount),
    LC_INT(playerCapabilityIncrementalAmount, Amount),
    LC_INT(staffCapabilityIncrementalAmount, Amount),
    LC_INT(playerCapabilityInitialValue, Amount),
    LC_INT(staffCapabilityInitialValue, Amount),
    LC_INT(playerCapabilityStartPrice, Price),
    LC_INT(staffCapabilityStartPrice, Price),
    LC_FLOAT(playerCapabilityPriceIncrementalRate, Rate),
    LC_FLOAT(staffCapabilityPriceIncrementalRate, Rate),
    LC_INT(playerCapabilityMaxLevel, MaxLevel),
    LC_INT(staffCapabilityMaxLevel, MaxLevel),
    LC_FLOAT(playerCleaningSpeedIncrementalRate, Rate),
    LC_FLOAT(staffCleaningSpeedIncrementalRate, Rate),
    LC_FLOAT(playerCleaningSpeedInitialValue, Value),
    LC_FLOAT(staffCleaningSpeedInitialValue, Value),
    LC_INT(playerCleaningSpeedStartPrice, Price),
    LC_INT(staffCleaningSpeedStartPrice, Price),
    LC_INT(playerCleaningSpeedPriceIncrementalAmount, Price),
    LC_INT(staffCleaningSpeedPriceIncrementalAmount, Price),
    LC_INT(playerCleaningSpeedMaxLevel, MaxLevel),
    LC_INT(staffCleaningSpeedMaxLevel, MaxLevel),
};

#undef LC_INT
#undef LC_FLOAT

[[noreturn]] void Refuse(const std::string& source, const std::string& field, const std::string& reason) {
    throw ConfigError(fmt::format("{}: field '{}': {}", source, field, reason));
}

// The reason a value breaks its rule, or empty.
std::string Check(Rule rule, double v) {
    switch (rule) {
        case Rule::Price: return v < 0 ? "a price cannot be negative" : "";
        case Rule::Amount: return v < 0 ? "an amount cannot be negative" : "";
        case Rule::Time: return v < 0 ? "a time cannot be negative" : "";
        case Rule::Value: return v < 0 ? "cannot be negative" : "";
        case Rule::Percentage: return (v < 0 || v > 100) ? "a percentage must be from 0 to 100" : "";
        case Rule::Rate: return v <= 0 ? "a rate must be above 0" : "";
        case Rule::MaxLevel: return v < 1 ? "a maximum level must be 1 or more" : "";
    }
    return "";
}

}  // namespace

int GameConfigs::PerGuestPrice(RoomType type, bool isVip) const {
    switch (type) {
        case RoomType::Normal: return isVip ? normalRoomVipPrice : normalRoomPrice;
        case RoomType::Family: return isVip ? familyRoomVipPrice : familyRoomPrice;
        case RoomType::Party: return isVip ? partyRoomVipPrice : partyRoomPrice;
    }
    return 0;
}

GameConfigs GameConfigs::LoadText(const std::string& text, const std::string& source) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ConfigError(fmt::format("{}: not valid JSON: {}", source, e.what()));
    }
    if (!json.is_object()) throw ConfigError(fmt::format("{}: must be one JSON object of the record's fields", source));

    GameConfigs configs;
    std::set<std::string> known;
    for (const Field& field : kFields) {
        known.insert(field.name);
        auto it = json.find(field.name);
        if (it == json.end()) Refuse(source, field.name, "missing");
        if (!it->is_number()) Refuse(source, field.name, fmt::format("must be a number, got {}", it->dump()));
        const double value = it->get<double>();
        if (!std::isfinite(value)) Refuse(source, field.name, "must be a finite number");
        if (field.intMember) {
            if (!it->is_number_integer() || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                Refuse(source, field.name, fmt::format("must be a whole number, got {}", it->dump()));
            }
        }
        if (auto reason = Check(field.rule, value); !reason.empty()) Refuse(source, field.name, fmt::format("{}, got {}", reason, it->dump()));
        if (field.intMember) configs.*field.intMember = static_cast<int>(it->get<long long>());
        else configs.*field.floatMember = static_cast<float>(value);
    }
    for (const auto& [key, value] : json.items()) {
        if (!known.count(key)) Refuse(source, key, "not a field of the tuning record (a misspelt name?)");
    }
    return configs;
}

GameConfigs GameConfigs::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ConfigError(fmt::format("{}: cannot be read (does the file exist?)", path));
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path);
}

}  // namespace Lodgecraft
