#pragma once
#include <array>
#include <cstdint>

#include "hotel/GuestGroupType.h"
#include "platform/core/Component.h"

namespace Lodgecraft {
class GuestGroupController;
}

namespace Lodgecraft::Content {

// What happened in the hotel while it ran, counted from the scene's own notifications: groups
// spawned and served by kind (VIP groups count as VIP whatever their type), rooms cleaned, and the
// room charges paid into the rooms' piles.
class HotelStats : public Engine::Component {
public:
    enum Kind { Couple = 0, Family = 1, Party = 2, Vip = 3 };
    static constexpr int kKinds = 4;
    static Kind KindOf(const GuestGroupController& group);
    static const char* KindName(int kind);

    std::array<std::int64_t, kKinds> groupsSpawned{};
    std::array<std::int64_t, kKinds> groupsServed{};
    std::int64_t roomsCleaned = 0;
    std::int64_t roomsCleanedByStaff = 0;  // of roomsCleaned
    std::int64_t income = 0;

    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Lodgecraft::Content
