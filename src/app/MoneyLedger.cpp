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
#include "platform/core/Scene.h"
#include "platform/store/KeyValueStore.h"
#include "upgrades/UpgradeMenu.h"

namespace Lodgecraft::App {

std::int64_t MoneyLedger::SlotsOwed(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) {
    const Content::LevelLayout& plan = level.assets->level;
    const GameConfigs& configs = *level.assets->configs;
    std::int64_t owed = 0;
    // A slot that never changed has stored nothing: it still owes its whole price.
    for (const Content::RoomLayout& room : plan.rooms) {
        owed += store.GetInt(room.slotSaveName, RoomController::UnlockingPrice(configs, room.type));
    }
    for (const Content::ZoneLayout& zone : plan.zones) {
        if (zone.open) continue;
        owed += store.GetInt(zone.slot.saveName, zone.sharedPrice ? configs.hotelZoneUnlockingPrice : zone.price);
    }
    return owed;
}

std::int64_t MoneyLedger::PilesHeld(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) {
    std::int64_t held = 0;
    for (const Content::RoomLayout& room : level.assets->level.rooms) held += store.GetInt(room.pileSaveName, 0);
    return held;
}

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
    // nothing flying the two agree (the stack is rebuilt from the money after every purchase).
    if (const auto* carried = level.player.carried.Get()) {
        flying += std::max<std::int64_t>(0, carried->TotalValue() - level.values->money->Get());
    }
    return flying;
}

void MoneyLedger::Begin(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) {
    m_Start.startMoney = level.values->money->Get();
    m_Start.startRoomPiles = PilesHeld(level, store);
    m_StartSlotsOwed = SlotsOwed(level, store);
    m_StartIncome = level.stats ? level.stats->income : 0;
}

void MoneyLedger::WatchPurchases(Content::HotelLevelController& level) {
    auto* menu = level.scene().FindObjectOfType<UpgradeMenu>(true);
    if (!menu) return;
    // A purchase takes the price from the money, then tells: the last change is the price.
    level.values->money->ValueChanged.Subscribe(
        [this](Quillon::PPrefInt::ValueChangedData change) { m_LastMoneyDelta = change.newValue - change.oldValue; });
    menu->OnPurchaseItem.Subscribe([this] { m_Spent += -m_LastMoneyDelta; });
}

MoneyLedger::Figures MoneyLedger::Close(const Content::HotelLevelController& level, const Engine::KeyValueStore& store) const {
    Figures f = m_Start;
    f.income = (level.stats ? level.stats->income : 0) - m_StartIncome;
    f.paidIntoSlots = m_StartSlotsOwed - SlotsOwed(level, store);
    f.spentInMenu = m_Spent;
    f.money = level.values->money->Get();
    f.roomPiles = PilesHeld(level, store);
    f.inFlight = MoneyInFlight(level);
    return f;
}

}  // namespace Lodgecraft::App
