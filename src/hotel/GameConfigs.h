#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

#include "hotel/RoomType.h"

namespace Lodgecraft {

// The hotel's tuning record: prices, per-guest charges, stay times, the VIP chance, the spawn delay
// and the upgrade steps. Loaded once with the level and only read afterwards. Money is in whole
// units, times in seconds.
struct GameConfigs {
    int normalRoomUnlockingPrice = 0;
    int familyRoomUnlockingPrice = 0;
    int partyRoomUnlockingPrice = 0;
    int hotelZoneUnlockingPrice = 0;
    int firstStaffHiringPrice = 0;
    int secondStaffHiringPrice = 0;
    int thirdStaffHiringPrice = 0;
    int fourthStaffHiringPrice = 0;
    int normalRoomPrice = 0;
    int normalRoomVipPrice = 0;
    int familyRoomPrice = 0;
    int familyRoomVipPrice = 0;
    int partyRoomPrice = 0;
    int partyRoomVipPrice = 0;
    int vipTips = 0;
    float coupleUsingRoomTime = 0;
    float familyUsingRoomTime = 0;
    float partyUsingRoomTime = 0;
    float vipFrequency = 0;
    float groupSpawningDelay = 0;
    int upgradeDeskUnlockedNumbers = 0;
    int playerCapabilityIncrementalAmount = 0;
    int staffCapabilityIncrementalAmount = 0;
    int playerCapabilityInitialValue = 0;
    int staffCapabilityInitialValue = 0;
    int playerCapabilityStartPrice = 0;
    int staffCapabilityStartPrice = 0;
    float playerCapabilityPriceIncrementalRate = 0;
    float staffCapabilityPriceIncrementalRate = 0;
    int playerCapabilityMaxLevel = 0;
    int staffCapabilityMaxLevel = 0;
    float playerCleaningSpeedIncrementalRate = 0;
    float staffCleaningSpeedIncrementalRate = 0;
    float playerCleaningSpeedInitialValue = 0;
    float staffCleaningSpeedInitialValue = 0;
    int playerCleaningSpeedStartPrice = 0;
    int staffCleaningSpeedStartPrice = 0;
    int playerCleaningSpeedPriceIncrementalAmount = 0;
    int staffCleaningSpeedPriceIncrementalAmount = 0;
    int playerCleaningSpeedMaxLevel = 0;
    int staffCleaningSpeedMaxLevel = 0;

    // What the reader accepts beyond each field's sign (docs/architecture.md, "Tuning record limits").
    static constexpr int kMaxPrice = 1'000'000'000;      // unlocking, hiring and upgrade prices
    static constexpr int kMaxGuestPrice = 100'000;       // per guest; the charge is this times the group's size
    static constexpr int kMaxGroupGuests = 1000;         // kMaxGuestPrice * kMaxGroupGuests fits 32 bits
    static constexpr int kMaxAmount = 100;               // counts and capability steps
    static constexpr int kMaxLevel = 100;                // last level of an upgrade
    static constexpr double kMaxSeconds = 3600;          // stay times and the spawn delay
    static constexpr double kMaxRate = 100;              // price and cleaning-speed factors
    static constexpr double kMaxValue = 1'000'000;       // the unread initial values
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // Money per guest for a stay in a room of this type; 0 for a type outside the three.
    int PerGuestPrice(RoomType type, bool isVip) const;

    // Reads the record from a JSON object whose keys are the field names. Throws ConfigError
    // naming the file, the field and the reason for a missing, mistyped, unknown or out-of-range value.
    static GameConfigs LoadFile(const std::string& path);
    static GameConfigs LoadText(const std::string& text, const std::string& sourceName);
};

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Lodgecraft
