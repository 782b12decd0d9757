/*
 * Accounts for a hotel's money as wealth: money in hand, money lying in piles and the part of the
 * slot prices already paid. Begin notes the opening figures, WatchPurchases adds up what the
 * upgrade menu takes, and Close sets the present against the opening without changing the ledger.
 * Paying into a slot only moves wealth, while a menu purchase takes it away. The total is reached
 * by two routes, StoredWealth from saved values and WealthInPlay from live objects plus money in
 * flight, so the two can be compared.
 */
#include "app/MoneyLedger.h"

#include <algorithm>

#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "content/HotelStats.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GameConfigs.h"
#include "hotel/RoomController.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/store/KeyValueStore.h"
#include "upgrades/UpgradeMenu.h"

namespace Lodgecraft::App {

namespace {

int RoomPrice(const Content::HotelLevelController& level, const Content::RoomLayout& room) {
    return RoomController::UnlockingPrice(*level.assets->configs, room.type);
}

// With sharedPrice set, the zone's own price is ignored.
int ZonePrice(const Content::HotelLevelController& level, const Content::ZoneLayout& zone) {
    return zone.sharedPrice ? level.assets->configs->hotelZoneUnlockingPrice : zone.price;
}

// What a slot still owes in play: its live price once it has started, else what it will start with.
std::int64_t OwedInPlay(const IdleArcade::UnlockableSlot* slot, const Engine::KeyValueStore& store, const std::string& key,
                        int price) {
    // A slot that is missing altogether also falls through to the store, so a planned slot without
    // a built one is still counted.
    if (slot && slot->HasStarted()) return slot->CurrentValue();
    return store.GetInt(key, price);
}

}  // namespace

std::int64_t MoneyLedger::SlotsOwed(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) {
    const Content::LevelLayout& plan = level.assets->level;
    std::int64_t owed = 0;
    // A slot that never changed has stored nothing: it still owes its whole price.
    for (const Content::RoomLayout& room : plan.rooms) owed += store.GetInt(room.slotSaveName, RoomPrice(level, room));
    for (const Content::ZoneLayout& zone : plan.zones) {
        // SlotPrices leaves out open zones too. Both must agree, or wealth would be off by the
        // price of each zone counted on one side only.
        if (zone.open) continue;
        owed += store.GetInt(zone.slot.saveName, ZonePrice(level, zone));
    }
    return owed;
}

std::int64_t MoneyLedger::SlotPrices(const Content::HotelLevelController& level) {
    const Content::LevelLayout& plan = level.assets->level;
    std::int64_t prices = 0;
    for (const Content::RoomLayout& room : plan.rooms) prices += RoomPrice(level, room);
    for (const Content::ZoneLayout& zone : plan.zones) {
        if (!zone.open) prices += ZonePrice(level, zone);
    }
    return prices;
}

// Reads saved amounts, not the live bundles, and a pile that was never saved counts as empty.
std::int64_t MoneyLedger::PilesHeld(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) {
    std::int64_t held = 0;
    for (const Content::RoomLayout& room : level.assets->level.rooms) held += store.GetInt(room.pileSaveName, 0);
    return held;
}

// Adds up payments on their way to slots and pile money on its way to the player.
// GameHost::SettleMoney waits for this to stay at zero for several frames.
std::int64_t MoneyLedger::MoneyInFlight(const Content::HotelLevelController& level) {
    std::int64_t flying = 0;
    for (const Content::RoomParts& room : level.rooms) {
        if (const auto* slot = room.unlockSlot.Get()) flying += slot->PendingValue();
        if (const auto* pile = room.pile.Get()) flying += pile->PendingCollectValue();
    }
    for (const Content::ZoneParts& zone : level.zones) {
        if (const auto* slot = zone.slot.Get()) flying += slot->PendingValue();
    }
    // Stacks flying onto the player are on the carried stack already, not in the money yet; with
    // nothing flying the two agree (the stack is rebuilt for the money after every purchase).
    if (const auto* carried = level.player.carried.Get()) {
        // A carried stack of 120 against money of 100 means 20 still flying. A stack below the
        // money counts as zero, so it cannot cancel out other flights in the sum.
        flying += std::max<std::int64_t>(0, carried->TotalValue() - level.values->money->Get());
    }
    return flying;
}

std::int64_t MoneyLedger::StoredWealth(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) {
    // Money is read by its key from the store, not from the live value, so that the whole sum
    // describes what is saved.
    const std::int64_t money = store.GetInt(level.values->money->key, level.values->money->defaultValue);
    // With 200 in money, 40 in piles, slot prices of 500 and 350 still owed, the wealth is 200 +
    // 40 + 150 = 390.
    return money + PilesHeld(level, store) + SlotPrices(level) - SlotsOwed(level, store);
}

// Pairs each planned room and zone with its built parts by position, so both lists must keep the
// same order. Entries past the end of the built list are read from the store.
std::int64_t MoneyLedger::WealthInPlay(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) {
    const Content::LevelLayout& plan = level.assets->level;
    std::int64_t wealth = level.values->money->Get() + MoneyInFlight(level);
    for (std::size_t i = 0; i < plan.rooms.size(); ++i) {
        const Content::RoomLayout& room = plan.rooms[i];
        const Content::RoomParts* parts = i < level.rooms.size() ? &level.rooms[i] : nullptr;
        const IdleArcade::StuffBundleController* pile = parts ? parts->pile.Get() : nullptr;
        // A pile that has not started yet holds what it will restore.
        wealth += pile && pile->HasStarted() ? pile->TotalValue() : store.GetInt(room.pileSaveName, 0);
        const int price = RoomPrice(level, room);
        wealth += price - OwedInPlay(parts ? parts->unlockSlot.Get() : nullptr, store, room.slotSaveName, price);
    }
    std::size_t z = 0;
    for (const Content::ZoneLayout& zone : plan.zones) {
        const Content::ZoneParts* parts = z < level.zones.size() ? &level.zones[z] : nullptr;
        // Moves on before open zones are skipped, because they hold a place in level.zones as
        // well. Advancing only for locked zones would pair later ones with the wrong slot.
        ++z;
        if (zone.open) continue;
        const int price = ZonePrice(level, zone);
        wealth += price - OwedInPlay(parts ? parts->slot.Get() : nullptr, store, zone.slot.saveName, price);
    }
    return wealth;
}

// Runs once per loaded hotel, after GameHost has added piles carried from other hotels, so that
// money counts as part of the opening sum. Clearing m_Spent keeps the previous hotel's purchases
// out.
void MoneyLedger::Begin(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) {
    m_Start.startMoney = level.values->money->Get();
    m_Start.startRoomPiles = PilesHeld(level, store);
    m_StartSlotsOwed = SlotsOwed(level, store);
    // The counter may not be at zero here, so its value is kept and Close reports only what was
    // earned since.
    m_StartIncome = level.stats ? level.stats->income : 0;
    m_Spent = 0;
}

void MoneyLedger::WatchPurchases(Content::HotelLevelController& level) {
    auto* menu = level.scene().FindObjectOfType<UpgradeMenu>(true);
    if (!menu) return;
    // Booked from what the purchase took, not from the money's last change: a free purchase
    // changes nothing, and the last change seen would be some earlier landing.
    Engine::Ref<UpgradeMenu> watched = menu;
    // The handler keeps a pointer to this ledger, which must therefore outlive the menu's event;
    // GameHost destroys its scene first. Watching the same menu twice would book each purchase
    // twice.
    menu->OnPurchaseItem.Subscribe([this, watched] {
        if (const UpgradeMenu* m = watched.Get()) m_Spent += m->LastPurchaseTaken();
    });
}

MoneyLedger::Figures MoneyLedger::Close(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) const {
    // Copying the opening figures carries the starting money and piles into the result.
    Figures f = m_Start;
    f.income = (level.stats ? level.stats->income : 0) - m_StartIncome;
    // What is owed falls as slots are paid, hence start minus now: 500 owed at Begin and 350 today
    // means 150 paid in.
    f.paidIntoSlots = m_StartSlotsOwed - SlotsOwed(level, store);
    f.spentInMenu = m_Spent;
    f.money = level.values->money->Get();
    // GameHost closes the ledger before it empties the piles on leaving; the other way round, this
    // would show only what was left in them.
    f.roomPiles = PilesHeld(level, store);
    f.inFlight = MoneyInFlight(level);
    f.wealth = StoredWealth(level, store);
    f.wealthInPlay = WealthInPlay(level, store);
    return f;
}

}  // namespace Lodgecraft::App
