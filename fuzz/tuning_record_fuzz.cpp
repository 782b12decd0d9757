// The tuning record (--config): refused with a clear message, or accepted within its limits.
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "hotel/GameConfigs.h"

using Lodgecraft::GameConfigs;
using Lodgecraft::RoomType;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const GameConfigs c = GameConfigs::LoadText(text, "fuzz.json");
        // What is accepted keeps the room charge of the largest group inside 32 bits ...
        for (const RoomType type : {RoomType::Normal, RoomType::Family, RoomType::Party}) {
            for (const bool vip : {false, true}) {
                const std::int64_t charge = static_cast<std::int64_t>(c.PerGuestPrice(type, vip)) * GameConfigs::kMaxGroupGuests;
                if (charge < 0 || charge > INT_MAX) Lodgecraft::Fuzz::Finding("an accepted price overflows the charge", text);
            }
        }
        // ... and every time finite and bounded.
        for (const float t : {c.coupleUsingRoomTime, c.familyUsingRoomTime, c.partyUsingRoomTime, c.groupSpawningDelay}) {
            if (!std::isfinite(t) || t < 0 || t > GameConfigs::kMaxSeconds) Lodgecraft::Fuzz::Finding("an accepted time is out of range", text);
        }
    } catch (const Lodgecraft::ConfigError& e) {
        Lodgecraft::Fuzz::CheckRefusal(e.what(), "fuzz.json");
    }
    return 0;
}
