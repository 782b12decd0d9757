/*
 * Sorts groups into the kinds the counters use and keeps the longest waits as running maxima, one
 * report feeding both the whole run's figure and the current window's.
 */
#include "content/HotelStats.h"

#include "hotel/GuestGroupController.h"

namespace Lodgecraft::Content {

HotelStats::Kind HotelStats::KindOf(const GuestGroupController& group) {
    if (group.IsVip()) return Vip;
    switch (group.Type()) {
        case GuestGroupType::Couple: return Couple;
        case GuestGroupType::Family: return Family;
        case GuestGroupType::Party: return Party;
    }
    return Couple;
}

void HotelStats::NoteWait(Wait place, double seconds) {
    // Written as a negated test so that NaN is refused too, as it fails every comparison.
    if (place < 0 || place >= kWaits || !(seconds >= 0)) return;
    const auto i = static_cast<std::size_t>(place);
    if (seconds > longestWait[i]) longestWait[i] = seconds;
    if (seconds > windowLongestWait[i]) windowLongestWait[i] = seconds;
}

const char* HotelStats::KindName(int kind) {
    static const char* const names[] = {"Couple", "Family", "Party", "VIP"};
    return kind >= 0 && kind < kKinds ? names[kind] : "?";
}

}  // namespace Lodgecraft::Content
