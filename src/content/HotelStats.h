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
// room charges paid into the rooms' piles; and how long groups waited at the desk and in a line
// (the player's or a staff member's), reported by each group's GroupTally.
class HotelStats final : public Engine::Component {
public:
    enum Wait { AtDesk = 0, InLine = 1 };
    static constexpr int kWaits = 2;

    enum Kind { Couple = 0, Family = 1, Party = 2, Vip = 3 };
    static constexpr int kKinds = 4;
    static Kind KindOf(const GuestGroupController& group);
    static const char* KindName(int kind);

    std::array<std::int64_t, kKinds> groupsSpawned{};
    std::array<std::int64_t, kKinds> groupsServed{};
    std::int64_t roomsCleaned = 0;
    std::int64_t roomsCleanedByStaff = 0;  // of roomsCleaned
    std::int64_t income = 0;
    // The longest wait in seconds of game time, by place; waits still going count as far as they
    // have got.
    std::array<double, kWaits> longestWait{};
    // The same since the last StartWaitWindow (the run's timeline takes one window a minute).
    std::array<double, kWaits> windowLongestWait{};

    // A group has waited `seconds` so far at `place`.
    void NoteWait(Wait place, double seconds);
    void StartWaitWindow() { windowLongestWait = {}; }

    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Lodgecraft::Content
