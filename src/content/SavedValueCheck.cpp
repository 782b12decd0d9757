/*
 * Walks through the saved values once and pulls those out of range back to a limit.
 * CheckSavedValues works out each range from the tuning record and the level, and a Checker does
 * the reading, correcting, logging and counting. Counts and levels go through Int or IntKey, times
 * through Float, and flags have only their kind checked. Order matters for the rooms: a total is
 * corrected before it serves as the limit for its available count.
 */
#include "content/SavedValueCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "content/LevelLayout.h"
#include "content/ValueDefinitions.h"
#include "hotel/GameConfigs.h"
#include "hotel/RoomController.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace Lodgecraft::Content {
namespace {

using Kind = ValueDefinitions::Kind;
// Kept as a double, which holds every 32-bit integer exactly, so it can be passed as a limit like
// the computed ones.
constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();

// Keeps references to the store and the definitions, so both must outlive it. Its warning count
// covers wrong kinds and values out of range together.
class Checker {
public:
    Checker(Engine::KeyValueStore& store, const ValueDefinitions& values) : m_Store(store), m_Values(values) {}

    // True when the key holds a value of the entry's kind (false, warned, for another kind; false
    // quietly when absent).
    bool HasKind(const ValueDefinitions::Entry& e) { return HasKind(e.key, e.kind, e.defaultValue); }
    // The fallback appears only in the warning text; nothing is written here. Callers stop at
    // false, because reading the key as the expected kind would make no sense.
    bool HasKind(const std::string& key, Kind kind, double fallback) {
        const auto held = m_Store.KindOf(key);
        if (!held) return false;
        const Engine::StoreKind expected = kind == Kind::Float ? Engine::StoreKind::Float : Engine::StoreKind::Int;
        if (*held == expected) return true;
        Engine::Log::Warning("The save holds {} for {} where the game keeps {}; it is read as its default {} until the "
                             "game writes it again",
                             Engine::DescribeKind(*held), key, Engine::DescribeKind(expected), fallback);
        ++m_Warnings;
        return false;
    }

    // The value held within [lo, hi] (it is lo to hi after the call); returns what is used now.
    long long Int(const char* field, double lo, double hi) {
        const ValueDefinitions::Entry& e = m_Values.Get(field);
        return IntKey(e.key, Kind::Int, static_cast<long long>(e.defaultValue), lo, hi);
    }

    // The same for a key of the level's own (a slot's price still owed, a pile's total).
    long long IntKey(const std::string& key, Kind kind, long long fallback, double lo, double hi) {
        // The fallback is returned as it is, not held to the range and not stored.
        if (!HasKind(key, kind, static_cast<double>(fallback))) return fallback;
        const std::int32_t v = m_Store.GetInt(key, 0);
        // An upside-down range shrinks to its lower limit: 5 to 3 becomes 5 to 5.
        hi = std::max(lo, hi);
        if (v >= lo && v <= hi) return v;
        // When v is above hi, hi is smaller than a 32-bit value, so the cast down cannot overflow.
        const auto held = static_cast<std::int32_t>(v < lo ? lo : hi);
        Engine::Log::Warning("The save holds {} for {}, outside what the game allows ({} to {}); {} is used",
                             v, key, static_cast<long long>(lo), static_cast<long long>(hi), held);
        ++m_Warnings;
        m_Store.SetInt(key, held);
        return held;
    }

    // Floats are compared with a little room, since the game reaches its limits by repeated division.
    void Float(const char* field, double lo, double hi) {
        const ValueDefinitions::Entry& e = m_Values.Get(field);
        if (!HasKind(e)) return;
        const float v = m_Store.GetFloat(e.key, 0);
        hi = std::max(lo, hi);
        const double slack = 1e-4;
        // The room is relative: a lower limit of 2 accepts 1.9998. A value inside it is left as it
        // stands, not moved to the limit. Infinities and NaN fail the first test.
        if (std::isfinite(v) && v >= lo * (1 - slack) && v <= hi * (1 + slack)) return;
        // NaN is neither below nor above a limit and would otherwise end up as hi, so it takes the
        // default. Infinities go to the limit on their side.
        const auto held = static_cast<float>(std::isnan(v) ? e.defaultValue : v < lo ? lo : hi);
        Engine::Log::Warning("The save holds {} for {}, outside what the game allows ({} to {}); {} is used", v, e.key, lo,
                             hi, held);
        ++m_Warnings;
        m_Store.SetFloat(e.key, held);
    }

    // No range applies, and the result can be dropped because HasKind has already logged and
    // counted a mismatch.
    void Bool(const char* field) { HasKind(m_Values.Get(field)); }

    double Default(const char* field) const { return m_Values.Get(field).defaultValue; }
    int Warnings() const { return m_Warnings; }

private:
    Engine::KeyValueStore& m_Store;
    const ValueDefinitions& m_Values;
    int m_Warnings = 0;
};

int RoomsOf(const LevelLayout& level, RoomType type) {
    return static_cast<int>(std::count_if(level.rooms.begin(), level.rooms.end(), [&](const RoomLayout& r) { return r.type == type; }));
}

// One side's capability: from its first value up by one step per upgrade level.
void CheckCapability(Checker& c, const char* field, const char* levelField, int initial, int amount, int maxLevel) {
    // The default and the tuning record's initial value may differ, so the range covers a start
    // from either. With default 3, initial 4, amount 2 and 5 levels it is 3 to 14. Negative
    // amounts and levels count as 0, and the product is taken in double so that it cannot overflow
    // an int.
    const double first = std::min<double>(c.Default(field), initial);
    const double last = std::max<double>(c.Default(field), initial) + std::max(0, amount) * static_cast<double>(std::max(0, maxLevel));
    c.Int(field, std::max(0.0, first), last);
    c.Int(levelField, 0, std::max(0, maxLevel));
}

// One side's cleaning time: divided by the rate at each upgrade level.
void CheckCleaning(Checker& c, const char* field, const char* levelField, float initial, float rate, int maxLevel) {
    const double top = std::max<double>(c.Default(field), initial);
    // A rate of 1 or less is treated as no speeding up, which also rules out dividing by zero.
    // With default 4, initial 5, rate 2 and 3 levels the divisor is 8 and the range 0.5 to 5.
    const double divisor = rate > 1 ? std::pow(static_cast<double>(rate), std::max(0, maxLevel)) : 1.0;
    const double bottom = std::min<double>(c.Default(field), initial) / divisor;
    c.Float(field, bottom, top);
    c.Int(levelField, 0, std::max(0, maxLevel));
}

}  // namespace

int CheckSavedValues(Engine::KeyValueStore& store, const ValueDefinitions& values, const GameConfigs& configs,
                     const LevelLayout& level) {
    Checker c(store, values);
    c.Int("money", 0, kIntMax);
    const struct {
        const char* total;
        const char* available;
        RoomType type;
    } rooms[] = {{"normalRoomTotal", "normalRoomAvailable", RoomType::Normal},
                 {"familyRoomTotal", "familyRoomAvailable", RoomType::Family},
                 {"partyRoomTotal", "partyRoomAvailable", RoomType::Party}};
    for (const auto& r : rooms) {
        // Uses the corrected total: with 4 rooms in the level, a save holding total 9 and
        // available 6 ends with 4 and 4. The total can also be an unchecked default, hence the
        // guard against a negative one below.
        const long long total = c.Int(r.total, 0, RoomsOf(level, r.type));
        c.Int(r.available, 0, static_cast<double>(std::max(0LL, total)));
    }
    CheckCapability(c, "playerCapability", "playerCapabilityLevel", configs.playerCapabilityInitialValue,
                    configs.playerCapabilityIncrementalAmount, configs.playerCapabilityMaxLevel);
    CheckCapability(c, "staffCapability", "staffCapabilityLevel", configs.staffCapabilityInitialValue,
                    configs.staffCapabilityIncrementalAmount, configs.staffCapabilityMaxLevel);
    CheckCleaning(c, "playerCleaningUpTime", "playerCleaningUpTimeLevel", configs.playerCleaningSpeedInitialValue,
                  configs.playerCleaningSpeedIncrementalRate, configs.playerCleaningSpeedMaxLevel);
    CheckCleaning(c, "staffCleaningUpTime", "staffCleaningUpTimeLevel", configs.staffCleaningSpeedInitialValue,
                  configs.staffCleaningSpeedIncrementalRate, configs.staffCleaningSpeedMaxLevel);
    // Never changed by the game: anything but its default within reason is a damaged save.
    for (const char* field : {"leadingProgressDuration", "enteringRoomProgressDuration"}) {
        // The range is widened to take in the default: a default of 2 gives 0.05 to 60, one of 90
        // gives 0.05 to 90.
        c.Float(field, std::min(c.Default(field), 0.05), std::max(c.Default(field), 60.0));
    }
    // What the level's slots still owe (never more than their price) and its piles hold.
    for (const RoomLayout& room : level.rooms) {
        // The price is both the upper limit and the fallback, since a slot with no saved value
        // still owes all of it.
        const int price = std::max(0, RoomController::UnlockingPrice(configs, room.type));
        c.IntKey(room.slotSaveName, Kind::Int, price, 0, price);
        c.IntKey(room.pileSaveName, Kind::Int, 0, 0, kIntMax);
    }
    for (const ZoneLayout& zone : level.zones) {
        // An open zone has no price to pay off, so its slot is not looked up.
        if (zone.open) continue;
        const int price = std::max(0, zone.sharedPrice ? configs.hotelZoneUnlockingPrice : zone.price);
        c.IntKey(zone.slot.saveName, Kind::Int, price, 0, price);
    }
    for (const char* field : {"firstZone", "firstRoom", "upgradeDesk", "firstStaff", "secondStaff", "thirdStaff", "fourthStaff",
                              "isBlockInputPlayer"}) {
        c.Bool(field);
    }
    return c.Warnings();
}

}  // namespace Lodgecraft::Content
