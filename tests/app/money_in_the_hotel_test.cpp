// Money in the shipped hotel, loaded through the game host: the carried stack equals the money once
// everything has landed, free purchases are booked as nothing, paid-off slots unlock whatever hides
// them, and at every frame's commit the save holds all the money, in flight or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "app/AutoplayDriver.h"
#include "characters/ForceBasedCharacterController.h"
#include "app/GameHost.h"
#include "app/MoneyLedger.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GameConfigs.h"
#include "hotel/RoomController.h"
#include "idle_arcade/CollectableMoney.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/physics/Collider.h"
#include "platform/store/MemoryStore.h"
#include "upgrades/UpgradeMenu.h"

namespace {

using Lodgecraft::App::AutoplayDriver;
using Lodgecraft::App::GameHost;
using Lodgecraft::App::MoneyLedger;
using Lodgecraft::Content::ContentAssets;
using Lodgecraft::Content::HotelLevelController;

std::shared_ptr<ContentAssets> ShippedAssets() {
    return std::make_shared<ContentAssets>(ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
}

void Play(GameHost& host, AutoplayDriver* driver, double seconds) {
    const auto frames = static_cast<int>(seconds / GameHost::kFrameTime);
    for (int i = 0; i < frames; ++i) {
        if (driver) driver->Update();
        host.Step();
    }
}

}  // namespace

TEST(MoneyInTheHotel, APurchaseWhileCollectedStacksFlyLeavesTheStackEqualToTheMoney) {
    Engine::MemoryStore store;
    auto assets = ShippedAssets();
    Lodgecraft::Content::GameValues(store, assets->values).money->Set(200);
    store.SetInt(assets->level.rooms[0].pileSaveName, 500);
    GameHost host(store, assets, 1);
    ASSERT_TRUE(host.Load());
    HotelLevelController& level = *host.Level();
    Play(host, nullptr, 0.5);  // the piles restore their totals
    auto* pile = level.rooms[0].pile.Get();
    ASSERT_EQ(pile->TotalValue(), 500);
    auto* carried = level.player.carried.Get();
    ASSERT_EQ(carried->TotalValue(), 200);

    // The player touches the pile; two frames later, with the stacks still flying, a purchase.
    pile->GetComponent<IdleArcade::CollectableMoney>()->Collect(*level.player.activator->m_Collider);
    Play(host, nullptr, 2 * GameHost::kFrameTime);
    ASSERT_GT(carried->IncomingValue(), 0);
    level.menu.menu->PurchaseItem(150);

    ASSERT_TRUE(host.SettleMoney(10));
    EXPECT_EQ(level.values->money->Get(), 550);
    EXPECT_EQ(carried->TotalValue(), 550);
    int capacity = 0;
    for (const auto& grid : carried->subBundleList) capacity += grid.Capacity();
    const int stacks = carried->ListedStuffCount();
    EXPECT_EQ(stacks, std::min(capacity, 550 / carried->valuePerStuffStack));
    const MoneyLedger::Figures figures = host.Ledger().Close(level, store);
    EXPECT_EQ(figures.spentInMenu, 150);
    EXPECT_EQ(figures.Imbalance(), 0);
    EXPECT_EQ(figures.SaveGap(), 0);

    // Paying throws the player's own stacks again, not spares.
    carried->ThrowStuffTo(100, carried->transform().Position() + glm::vec3(2, 0, 0), nullptr, [] {});
    EXPECT_LT(carried->ListedStuffCount(), stacks);
}

// Every unlock price at 0 (the two zones too, but for the one the level prices itself), hires and
// upgrades free: every room opens, each slot raises its unlock once, and the free purchases leave
// the ledger balanced.
// The money is one 32-bit value. Walking into a pile it could not take once capped the money and
// lost the rest (the ledger reported the loss, exit 3). A pile the money cannot take whole, with
// what piles already collected still owe it, stays as it is; one that fits is collected to the cent.
TEST(MoneyInTheHotel, APileTheMoneyCannotTakeWholeStaysWhereItIs) {
    constexpr int kCap = 2147483647;
    struct Case {
        const char* name;
        int room;         // what the money can still take
        bool second;      // a second pile (200) is walked into while the first one's stacks fly
        int money;        // after both
        int firstLeft;
        int secondLeft;
    };
    const Case cases[] = {
        {"room for it", 600, false, kCap - 100, 0, 0},
        {"room for it to the last unit", 500, false, kCap, 0, 0},
        {"one unit short", 499, false, kCap - 499, 500, 0},
        {"room for the first, not for the second on top", 600, true, kCap - 100, 0, 200},
        {"room for both", 700, true, kCap, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::MemoryStore store;
        auto assets = ShippedAssets();
        Lodgecraft::Content::GameValues(store, assets->values).money->Set(kCap - c.room);
        store.SetInt("FirstZonePassed", 1);
        store.SetInt("FirstRoomPassed", 1);
        store.SetInt(assets->level.rooms[0].slotSaveName, 0);
        store.SetInt(assets->level.rooms[1].slotSaveName, 0);
        store.SetInt(assets->level.rooms[0].pileSaveName, 500);
        store.SetInt(assets->level.rooms[1].pileSaveName, c.second ? 200 : 0);
        GameHost host(store, assets, 1);
        ASSERT_TRUE(host.Load());
        HotelLevelController& level = *host.Level();
        Play(host, nullptr, 1.0);  // the piles restore their totals
        auto* first = level.rooms[0].pile.Get();
        auto* second = level.rooms[1].pile.Get();
        ASSERT_EQ(first->TotalValue(), 500);
        // The player walks into the pile (its trigger), and then into the second one.
        const auto walkInto = [&](const IdleArcade::StuffBundleController& pile) {
            level.player.controller->TeleportTo(pile.transform().Position(), glm::quat(1, 0, 0, 0));
            Play(host, nullptr, 0.1);
        };
        walkInto(*first);
        if (c.second) walkInto(*second);
        ASSERT_TRUE(host.SettleMoney(10));
        EXPECT_EQ(level.values->money->Get(), c.money);
        EXPECT_EQ(first->TotalValue(), c.firstLeft);
        EXPECT_EQ(store.GetInt(assets->level.rooms[0].pileSaveName, -1), c.firstLeft);
        EXPECT_EQ(second->TotalValue(), c.secondLeft);
        const MoneyLedger::Figures figures = host.Ledger().Close(level, store);
        EXPECT_EQ(figures.Imbalance(), 0);
        EXPECT_EQ(figures.income, 0);
    }
}

TEST(MoneyInTheHotel, AZeroPriceHotelOpensAllNineRoomsAndBooksFreePurchasesAsNothing) {
    Engine::MemoryStore store;
    auto assets = ShippedAssets();
    auto configs = std::make_shared<Lodgecraft::GameConfigs>(*assets->configs);
    configs->normalRoomUnlockingPrice = configs->familyRoomUnlockingPrice = configs->partyRoomUnlockingPrice = 0;
    configs->hotelZoneUnlockingPrice = 0;
    configs->firstStaffHiringPrice = configs->secondStaffHiringPrice = 0;
    configs->thirdStaffHiringPrice = configs->fourthStaffHiringPrice = 0;
    configs->playerCapabilityStartPrice = configs->playerCleaningSpeedStartPrice = 0;
    configs->playerCleaningSpeedPriceIncrementalAmount = 0;
    assets->configs = configs;
    int levelPriced = 0;
    for (const auto& zone : assets->level.zones) {
        if (!zone.open && !zone.sharedPrice) levelPriced += zone.price;
    }
    Lodgecraft::Content::GameValues(store, assets->values).money->Set(levelPriced);
    GameHost host(store, assets, 2);
    ASSERT_TRUE(host.Load());
    HotelLevelController& level = *host.Level();
    std::map<std::string, int> unlocks;
    for (auto& room : level.rooms) {
        const std::string name = room.unlockSlot->name();
        room.unlockSlot->OnHidingCanvasDone.Subscribe([&unlocks, name] { ++unlocks[name]; });
    }
    AutoplayDriver driver(level, host.Input());
    int purchases = 0;
    level.menu.menu->OnPurchaseItem.Subscribe([&] { ++purchases; });

    const auto allOpen = [&] {
        for (const auto& room : level.rooms) {
            if (!room.room->IsUnlock()) return false;
        }
        return true;
    };
    for (int i = 0; i < static_cast<int>(8 * 60 / GameHost::kFrameTime) && !(allOpen() && purchases >= 4); ++i) {
        driver.Update();
        host.Step();
    }
    for (const auto& room : level.rooms) {
        EXPECT_TRUE(room.room->IsUnlock()) << room.room->name();
        EXPECT_EQ(unlocks[room.unlockSlot->name()], 1) << room.unlockSlot->name();
    }
    EXPECT_GE(purchases, 4);
    ASSERT_TRUE(host.SettleMoney(15));
    const MoneyLedger::Figures figures = host.Ledger().Close(level, store);
    EXPECT_EQ(figures.spentInMenu, 0);
    EXPECT_EQ(figures.Imbalance(), 0);
    EXPECT_EQ(figures.SaveGap(), 0);
}

// What a kill at any frame would leave: the save's wealth, read from the store alone, equals the
// wealth counted from the running pieces at every commit, while piles are collected and slots paid.
TEST(MoneyInTheHotel, AtEveryCommitTheSaveHoldsAllTheMoneyAlsoWhileItFlies) {
    Engine::MemoryStore store;
    GameHost host(store, ShippedAssets(), 5);
    ASSERT_TRUE(host.Load());
    HotelLevelController& level = *host.Level();
    AutoplayDriver driver(level, host.Input());
    int frame = 0, mismatches = 0, collecting = 0, paying = 0;
    host.BeforeCommit([&] {
        ++frame;
        const std::int64_t stored = MoneyLedger::StoredWealth(level, store);
        const std::int64_t inPlay = MoneyLedger::WealthInPlay(level, store);
        if (stored != inPlay && mismatches++ < 5) ADD_FAILURE() << "frame " << frame << ": save " << stored << ", in play " << inPlay;
        if (level.player.carried->IncomingValue() > 0) ++collecting;
        for (const auto& room : level.rooms) {
            if (room.unlockSlot->PendingValue() > 0) ++paying;
        }
        for (const auto& zone : level.zones) {
            if (zone.slot && zone.slot->PendingValue() > 0) ++paying;
        }
    });
    Play(host, &driver, 6 * 60);
    host.BeforeCommit({});
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(collecting, 0);  // the run did collect and pay while frames were committed
    EXPECT_GT(paying, 0);
}
