/*
 * Turns JSON text into a filled GameConfigs, or throws ConfigError at the first problem found. A
 * table pairs each JSON key with a rule and the member that receives the value, and LoadText walks
 * that table in order. A value is checked for type, finiteness and range before it is stored, and
 * a later pass refuses keys the table does not hold. LoadFile only reads the text and hands it on,
 * so both entry points apply the same checks.
 */
#include "hotel/GameConfigs.h"

#include <cmath>
#include <limits>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"

namespace Lodgecraft {
namespace {

// What values a field accepts. The upper limits are far above anything the hotel is tuned to and
// keep every figure the game derives from them (charges, capabilities, prices of later levels)
// inside 32 bits; a stay or a delay of more than an hour would leave guests waiting for ever.
enum class Rule {
    Price,       // int, 0 .. kMaxPrice
    GuestPrice,  // int, 0 .. kMaxGuestPrice: money per guest of a stay
    Amount,      // int, 0 .. kMaxAmount
    Time,        // float, 0 .. kMaxSeconds
    Percentage,  // float, 0 .. 100
    Rate,        // float, above 0 .. kMaxRate
    MaxLevel,    // int, 1 .. kMaxLevel
    Value,       // float, 0 .. kMaxValue
};

// One row of the table. Just one of the two member pointers is set, and LoadText tells an int
// field from a float field by whether intMember is null.
struct Field {
    const char* name;
    Rule rule;
    int GameConfigs::* intMember;
    float GameConfigs::* floatMember;
};

// The member name is also turned into the JSON key, so renaming a member renames the key the file
// must use. Picking the macro of the wrong type does not compile, since the member pointer would
// not match.
#define LC_INT(name, rule) Field{#name, Rule::rule, &GameConfigs::name, nullptr}
#define LC_FLOAT(name, rule) Field{#name, Rule::rule, nullptr, &GameConfigs::name}

// Every row is a required key. A member left out of this table would stay 0, and a file that gives
// it would be refused for an unknown field.
const Field kFields[] = {
    LC_INT(normalRoomUnlockingPrice, Price),
    LC_INT(familyRoomUnlockingPrice, Price),
    LC_INT(partyRoomUnlockingPrice, Price),
    LC_INT(hotelZoneUnlockingPrice, Price),
    LC_INT(firstStaffHiringPrice, Price),
    LC_INT(secondStaffHiringPrice, Price),
    LC_INT(thirdStaffHiringPrice, Price),
    LC_INT(fourthStaffHiringPrice, Price),
    LC_INT(normalRoomPrice, GuestPrice),
    LC_INT(normalRoomVipPrice, GuestPrice),
    LC_INT(familyRoomPrice, GuestPrice),
    LC_INT(familyRoomVipPrice, GuestPrice),
    LC_INT(partyRoomPrice, GuestPrice),
    LC_INT(partyRoomVipPrice, GuestPrice),
    LC_INT(vipTips, GuestPrice),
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

// Marked noreturn because LoadText goes on to use the iterator straight after refusing a missing
// field.
[[noreturn]] void Refuse(const std::string& source, const std::string& field, const std::string& reason) {
    throw ConfigError(fmt::format("{}: field '{}': {}", source, field, reason));
}

// A value as a message shows it: escaped to ASCII and short.
std::string Shown(const nlohmann::json& value) {
    // With pure ASCII the cut at 40 bytes cannot split a multi-byte character; a 60-character dump
    // is shown as 43 characters, dots included.
    std::string text = value.dump(-1, ' ', true);
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return text;
}

// The reason a value breaks its rule, or empty.
std::string Check(Rule rule, double v) {
    using C = GameConfigs;
    // The upper limits are themselves accepted, and so is 0 except for Rate and MaxLevel. A NaN
    // would fail these comparisons and count as valid, so LoadText refuses non-finite values
    // before calling.
    switch (rule) {
        case Rule::Price:
            return v < 0 ? "a price cannot be negative"
                 : v > C::kMaxPrice ? fmt::format("a price must be at most {}", C::kMaxPrice) : "";
        case Rule::GuestPrice:
            return v < 0 ? "a price cannot be negative"
                 : v > C::kMaxGuestPrice ? fmt::format("a per-guest price must be at most {}, so that the room charge of a "
                                                       "group of up to {} guests cannot overflow", C::kMaxGuestPrice, C::kMaxGroupGuests)
                                         : "";
        case Rule::Amount:
            return v < 0 ? "an amount cannot be negative"
                 : v > C::kMaxAmount ? fmt::format("an amount must be at most {}", C::kMaxAmount) : "";
        case Rule::Time:
            return v < 0 ? "a time cannot be negative"
                 : v > C::kMaxSeconds ? fmt::format("a time must be at most {} seconds", C::kMaxSeconds) : "";
        case Rule::Value:
            return v < 0 ? "cannot be negative" : v > C::kMaxValue ? fmt::format("must be at most {}", C::kMaxValue) : "";
        case Rule::Percentage: return (v < 0 || v > 100) ? "a percentage must be from 0 to 100" : "";
        case Rule::Rate:
            return v <= 0 ? "a rate must be above 0" : v > C::kMaxRate ? fmt::format("a rate must be at most {}", C::kMaxRate) : "";
        case Rule::MaxLevel:
            return v < 1 ? "a maximum level must be 1 or more"
                 : v > C::kMaxLevel ? fmt::format("a maximum level must be at most {}", C::kMaxLevel) : "";
    }
    // An empty reason means accepted, so a rule added without a case above would let any value
    // through.
    return "";
}

}  // namespace

// The VIP price replaces the normal one rather than adding to it; vipTips is not included.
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
        Engine::JsonLimits limits;
        limits.maxBytes = kMaxFileBytes;
        json = Engine::ParseJson(text, source, limits);
    } catch (const Engine::JsonFileError& e) {
        // The library would keep the last of two values silently; a field given twice is refused by name.
        if (!e.DuplicateKey().empty() && e.Place() == "/") Refuse(source, Engine::PointerSegmentForMessage(e.DuplicateKey()), "given twice; keep one");
        throw ConfigError(e.what());
    }
    if (!json.is_object()) throw ConfigError(fmt::format("{}: must be one JSON object of the record's fields", source));

    GameConfigs configs;
    std::set<std::string> known;
    for (const Field& field : kFields) {
        known.insert(field.name);
        auto it = json.find(field.name);
        if (it == json.end()) Refuse(source, field.name, "missing");
        if (!it->is_number()) Refuse(source, field.name, fmt::format("must be a number, got {}", Shown(*it)));
        // A float field may be written as a whole number, such as 5 for 5.0; the reverse is
        // refused below.
        const double value = it->get<double>();
        if (!std::isfinite(value)) Refuse(source, field.name, "must be a finite number");
        if (field.intMember) {
            // An int field refuses 5.0, since the parser keeps it as a float. The range is
            // compared as a double, which holds each 32-bit int exactly, so 3000000000 is refused
            // here instead of wrapping in the cast below.
            if (!it->is_number_integer() || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                Refuse(source, field.name, fmt::format("must be a whole number, got {}", Shown(*it)));
            }
        }
        if (auto reason = Check(field.rule, value); !reason.empty()) Refuse(source, field.name, fmt::format("{}, got {}", reason, Shown(*it)));
        if (field.intMember) configs.*field.intMember = static_cast<int>(it->get<long long>());
        else configs.*field.floatMember = static_cast<float>(value);
    }
    // Runs after the required fields, so misspelling one is reported as the correct name missing;
    // this pass catches extra keys in a record that is otherwise complete.
    for (const auto& [key, value] : json.items()) {
        if (!known.count(key)) Refuse(source, Engine::PointerSegmentForMessage(key), "not a field of the tuning record (a misspelt name?)");
    }
    return configs;
}

GameConfigs GameConfigs::LoadFile(const std::string& path) {
    std::string text;
    try {
        text = Engine::ReadTextFile(path, kMaxFileBytes);
    } catch (const Engine::JsonFileError& e) {
        throw ConfigError(e.what());
    }
    // The path becomes the source name that starts LoadText's own messages.
    return LoadText(text, path);
}

}  // namespace Lodgecraft
