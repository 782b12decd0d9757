/*
 * Measures how far a hotel has been bought up by asking its slots, staff flags and upgrade levels
 * afresh on each call, with no events to listen for. A Milestones takes the sizes of its lists
 * from the level it is built with; each Update turns the current counts into first-reached times,
 * and ToJson writes those out. ShopWindow::Look keeps nothing between calls: it gathers what is
 * still unbought and the lowest price on offer. Both rely on Upgrades and DeskShown, so a change
 * to either shifts the recorded times and the shop's answer together.
 */
#include "app/Milestones.h"

#include <algorithm>

#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GameConfigs.h"
#include "hotel/RoomController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "upgrades/UpgradeItemRules.h"

namespace Lodgecraft::App {
namespace {

// The price is filled in even at the maximum level, so callers compare level with maxLevel before
// they use it.
struct Upgrade {
    int level;
    int maxLevel;
    int price;
};

// The four upgrades in report order: player capability, player cleaning speed, staff capability,
// staff cleaning speed.
std::array<Upgrade, 4> Upgrades(const Content::HotelLevelController& level) {
    const Content::GameValues& v = *level.values;
    const GameConfigs& c = *level.assets->configs;
    const int pc = v.playerCapabilityLevel->Get();
    const int ps = v.playerCleaningUpTimeLevel->Get();
    const int sc = v.staffCapabilityLevel->Get();
    const int ss = v.staffCleaningUpTimeLevel->Get();
    // The order is a contract: m_UpgradeAtMax is filled by this index and ToJson names entries 0
    // to 3 by position, so swapping two rows here would file times under the wrong upgrade.
    return {{
        {pc, c.playerCapabilityMaxLevel, UpgradeItemRules::CapabilityPrice(c.playerCapabilityStartPrice, c.playerCapabilityPriceIncrementalRate, pc)},
        {ps, c.playerCleaningSpeedMaxLevel,
         UpgradeItemRules::CleaningSpeedPrice(c.playerCleaningSpeedStartPrice, c.playerCleaningSpeedPriceIncrementalAmount, ps)},
        {sc, c.staffCapabilityMaxLevel, UpgradeItemRules::CapabilityPrice(c.staffCapabilityStartPrice, c.staffCapabilityPriceIncrementalRate, sc)},
        {ss, c.staffCleaningSpeedMaxLevel,
         UpgradeItemRules::CleaningSpeedPrice(c.staffCleaningSpeedStartPrice, c.staffCleaningSpeedPriceIncrementalAmount, ss)},
    }};
}

// Rank counts from zero, so 0 is the first hire's price and 3 the fourth's. Look would offer the 0
// given for later ranks as a real price, so a longer staff list needs its prices added here.
int HirePrice(const GameConfigs& c, std::size_t rank) {
    const int prices[] = {c.firstStaffHiringPrice, c.secondStaffHiringPrice, c.thirdStaffHiringPrice, c.fourthStaffHiringPrice};
    return rank < 4 ? prices[rank] : 0;
}

// A desk that is switched on under a hidden parent does not count as shown, nor does a missing
// one.
bool DeskShown(const Content::HotelLevelController& level) {
    const Engine::GameObject* desk = level.upgradeDesk.Get();
    return desk && desk->ActiveInHierarchy();
}

// The callback may be handed null and must test for it. Zones open from the start are passed over
// because there is nothing to buy in them.
template <typename F>
void ForEachSlot(const Content::HotelLevelController& level, F&& f) {
    for (const Content::RoomParts& parts : level.rooms) f(parts.unlockSlot.Get());
    for (const Content::ZoneParts& zone : level.zones) {
        if (!zone.open) f(zone.slot.Get());
    }
}

int RoomsUnlocked(const Content::HotelLevelController& level) {
    int n = 0;
    for (const Content::RoomParts& parts : level.rooms) {
        if (const RoomController* room = parts.room.Get(); room && room->IsUnlock()) ++n;
    }
    return n;
}

// Applies the same open-zone test as LockedZones, which sizes m_Zones. If the two differed, the
// count could not be compared with that size to tell a complete hotel.
int ZonesUnlocked(const Content::HotelLevelController& level) {
    int n = 0;
    for (const Content::ZoneParts& zone : level.zones) {
        if (!zone.open && zone.slot && zone.slot->IsUnlocked()) ++n;
    }
    return n;
}

int LockedZones(const Content::HotelLevelController& level) {
    return static_cast<int>(std::count_if(level.zones.begin(), level.zones.end(), [](const Content::ZoneParts& z) { return !z.open; }));
}

}  // namespace

ShopWindow ShopWindow::Look(const Content::HotelLevelController& level) {
    ShopWindow shop;
    auto offer = [&](int price) {
        if (!shop.cheapest || price < *shop.cheapest) shop.cheapest = price;
    };
    ForEachSlot(level, [&](const IdleArcade::UnlockableSlot* slot) {
        if (!slot || slot->IsUnlocked()) return;
        // Counted before the visibility test, so a hidden slot is still left to buy although its
        // price is not on offer.
        ++shop.left;
        if (slot->gameObject().ActiveInHierarchy()) offer(slot->CurrentValue());
    });
    const bool desk = DeskShown(level);
    const Content::GameValues& v = *level.values;
    for (std::size_t rank = 0; rank < v.hiredStaff.size(); ++rank) {
        // The rank is the position in the list, not the number hired so far: with the first hired,
        // the second is still offered at the second price.
        if (!v.hiredStaff[rank] || v.hiredStaff[rank]->Get()) continue;
        ++shop.left;
        if (desk) offer(HirePrice(*level.assets->configs, rank));
    }
    for (const Upgrade& u : Upgrades(level)) {
        if (u.level >= u.maxLevel) continue;
        // One per upgrade, however many levels remain: level 2 of 5 adds 1, not 3.
        ++shop.left;
        if (desk) offer(u.price);
    }
    return shop;
}

Milestones::Milestones(const Content::HotelLevelController& level)
    : m_Rooms(level.rooms.size()), m_Zones(static_cast<std::size_t>(LockedZones(level))), m_Hires(level.values->hiredStaff.size()) {}

// Fills each empty step below count, so unlocks seen in the same frame share one time. With steps
// 4.0, empty, empty and a count of 3 at 9.5, the first keeps 4.0 and the others become 9.5. A
// count that falls later erases nothing.
void Milestones::Reach(std::vector<std::optional<double>>& steps, int count, double now) {
    for (int k = 0; k < count && k < static_cast<int>(steps.size()); ++k) {
        if (!steps[static_cast<std::size_t>(k)]) steps[static_cast<std::size_t>(k)] = now;
    }
}

void Milestones::Update(const Content::HotelLevelController& level, double gameSeconds) {
    const int rooms = RoomsUnlocked(level);
    const int zones = ZonesUnlocked(level);
    Reach(m_Rooms, rooms, gameSeconds);
    Reach(m_Zones, zones, gameSeconds);
    int hired = 0;
    // Hires are timed by how many there are, not by who: taking on the third worker first fills
    // the first step.
    for (const auto& flag : level.values->hiredStaff) hired += flag && flag->Get() ? 1 : 0;
    Reach(m_Hires, hired, gameSeconds);
    if (!m_UpgradeDesk && DeskShown(level)) m_UpgradeDesk = gameSeconds;
    const auto upgrades = Upgrades(level);
    bool allMax = true;
    // Runs through all the upgrades even after one is found below its maximum, since each has its
    // own time to record.
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        const bool max = upgrades[i].level >= upgrades[i].maxLevel;
        allMax = allMax && max;
        if (max && !m_UpgradeAtMax[i]) m_UpgradeAtMax[i] = gameSeconds;
    }
    // The desk, hires and upgrades play no part here. The last step below adds hires and upgrades
    // to this condition, so it cannot be met in a frame where the hotel is incomplete.
    const bool complete = rooms == static_cast<int>(m_Rooms.size()) && zones == static_cast<int>(m_Zones.size());
    if (complete && !m_HotelComplete) m_HotelComplete = gameSeconds;
    if (complete && allMax && hired == static_cast<int>(m_Hires.size()) && !m_EverythingBought) m_EverythingBought = gameSeconds;
}

nlohmann::ordered_json Milestones::ToJson() const {
    // Whole milliseconds: exact enough, and the same text on every machine.
    auto value = [](const std::optional<double>& t) -> nlohmann::ordered_json {
        if (!t) return nullptr;
        // Adding a half before the cut to an integer rounds to the nearest millisecond: 12.34567
        // becomes 12346.17, then 12346, then 12.346. This holds for times of zero or more.
        return static_cast<double>(static_cast<std::int64_t>(*t * 1000.0 + 0.5)) / 1000.0;
    };
    auto list = [&](const std::vector<std::optional<double>>& steps) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& t : steps) out.push_back(value(t));
        return out;
    };
    // The ordered type keeps keys as they are inserted, so the order of these lines is the order
    // in the report.
    nlohmann::ordered_json out;
    out["rooms"] = list(m_Rooms);
    out["zones"] = list(m_Zones);
    out["upgradeDesk"] = value(m_UpgradeDesk);
    out["hires"] = list(m_Hires);
    out["upgradesAtMax"] = {{"playerCapability", value(m_UpgradeAtMax[0])},
                            {"playerCleaningSpeed", value(m_UpgradeAtMax[1])},
                            {"staffCapability", value(m_UpgradeAtMax[2])},
                            {"staffCleaningSpeed", value(m_UpgradeAtMax[3])}};
    out["hotelComplete"] = value(m_HotelComplete);
    out["everythingBought"] = value(m_EverythingBought);
    return out;
}

}  // namespace Lodgecraft::App
