// The shipped level list through the game host: a complete hotel is won, its panel's Next (tapped
// through the canvas, as a player would) takes the player to the next hotel with the money, each
// hotel keeps its own keys, a save taken in the second hotel starts there as it was, and winning
// the last hotel starts the first afresh.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/window/WindowedGame.h"
#include "characters/VirtualJoyStickVisual.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "upgrades/UpgradeMenu.h"
#include "content/ArrivalFlight.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "content/HotelProgress.h"
#include "framework/StateGameController.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "framework/template/GameOverUI.h"
#include "hotel/GameConfigs.h"
#include "hotel/RoomController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Button.h"
#include "services/analytics/ZoneAnalyticsEmitter.h"

namespace {

using Lodgecraft::App::AutoplayDriver;
using Lodgecraft::App::GameHost;
using Lodgecraft::App::PanelTapper;
using Lodgecraft::Content::ContentAssets;
using Lodgecraft::Content::HotelLevelController;
using Lodgecraft::Content::HotelProgress;
using State = Quillon::StateGameController::State;

constexpr const char* kAchieved = "PLAYER_ACHIEVED_LEVEL";

class LevelLoop : public ::testing::Test {
protected:
    LevelLoop() : levels(ContentAssets::LoadLevels(Lodgecraft::App::AssetsDir(), "")) {}

    // Writes into the store a hotel with everything bought: every slot paid off, every upgrade at
    // its maximum, all four staff hired, the introduction seen.
    void Complete(const ContentAssets& hotel) {
        for (const auto& room : hotel.level.rooms) store.SetInt(room.slotSaveName, 0);
        for (const auto& zone : hotel.level.zones) {
            if (!zone.open) store.SetInt(zone.slot.saveName, 0);
        }
        const auto& c = *hotel.configs;
        const auto& v = hotel.values;
        store.SetInt(v.Get("playerCapabilityLevel").key, c.playerCapabilityMaxLevel);
        store.SetInt(v.Get("playerCapability").key, 1 + c.playerCapabilityIncrementalAmount * c.playerCapabilityMaxLevel);
        store.SetInt(v.Get("playerCleaningUpTimeLevel").key, c.playerCleaningSpeedMaxLevel);
        store.SetInt(v.Get("staffCapabilityLevel").key, c.staffCapabilityMaxLevel);
        store.SetInt(v.Get("staffCapability").key, 1 + c.staffCapabilityIncrementalAmount * c.staffCapabilityMaxLevel);
        store.SetInt(v.Get("staffCleaningUpTimeLevel").key, c.staffCleaningSpeedMaxLevel);
        for (const char* f : {"firstStaff", "secondStaff", "thirdStaff", "fourthStaff", "firstZone", "firstRoom", "upgradeDesk"}) {
            store.SetInt(v.Get(f).key, 1);
        }
    }

    void Open() {
        host = std::make_unique<GameHost>(store, levels, 5);
        ASSERT_TRUE(host->Load());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host->Step();
    }
    bool FramesUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / GameHost::kFrameTime); ++i) {
            host->Step();
            if (done()) return true;
        }
        return false;
    }
    // Waits for the hotel to be won, then taps Next through the canvas until the next hotel plays.
    HotelLevelController* WinAndTapNext() {
        EXPECT_TRUE(FramesUntil([&] { return host->GameController()->CurrentState() == State::GameEnded; }, 10));
        HotelLevelController* won = host->Level();
        PanelTapper tapper(host->Input());
        for (int i = 0; i < 600; ++i) {
            tapper.Update(host->GameState());
            host->Step();
            HotelLevelController* now = host->Level();
            if (now && now != won && host->GameController()->CurrentState() == State::Playing) break;
        }
        EXPECT_GE(tapper.Taps(), 1);
        return host->Level();
    }
    int Number() const { return host->Level() ? host->Level()->assets->level.level : -1; }

    GameHost::LevelList levels;
    Engine::MemoryStore store;
    std::unique_ptr<GameHost> host;
};

}  // namespace

TEST_F(LevelLoop, ACompleteHotelIsWonAndNextTakesThePlayerToTheSecondWithTheMoney) {
    Complete(*levels[0]);
    store.SetInt("Money", 500);
    store.SetInt(levels[0]->level.rooms[0].pileSaveName, 123);
    Open();
    EXPECT_EQ(Number(), 1);
    ASSERT_TRUE(FramesUntil([&] { return host->GameController()->CurrentState() == State::GameEnded; }, 10));
    HotelLevelController& first = *host->Level();
    EXPECT_TRUE(first.IsVictory());
    EXPECT_EQ(store.GetInt(kAchieved, -1), 0);
    EXPECT_EQ(store.GetInt(HotelProgress::CompletedKey(1), 0), 1);
    // A won hotel offers Next alone.
    Frames(40);
    EXPECT_FALSE(host->GameState().gameOver->replayButton->gameObject().ActiveSelf());
    EXPECT_TRUE(host->GameState().gameOver->nextButton->gameObject().ActiveSelf());
    EXPECT_TRUE(PanelTapper::NextReady(host->GameState()));

    HotelLevelController* second = WinAndTapNext();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Number(), 2);
    EXPECT_EQ(host->LevelIndex(), 1);
    // The first hotel's ledger balanced as it was left, and what lay in its piles went with the
    // player: the second starts with exactly that money.
    ASSERT_EQ(host->LeftLevels().size(), 1u);
    const GameHost::LeftLevel& left = host->LeftLevels()[0];
    EXPECT_TRUE(left.won);
    EXPECT_EQ(left.ledger.Imbalance(), 0);
    EXPECT_EQ(left.ledger.SaveGap(), 0);
    EXPECT_GE(left.carriedFromPiles, 123);
    EXPECT_EQ(host->Ledger().Close(*second, store).startMoney, left.ledger.money + left.carriedFromPiles);
    for (const auto& room : levels[0]->level.rooms) EXPECT_EQ(store.GetInt(room.pileSaveName, 0), 0) << room.pileSaveName;
    // The first hotel's own keys stay as they were; the second's are its own.
    EXPECT_EQ(store.GetInt(levels[0]->level.rooms[3].slotSaveName, -1), 0);
    EXPECT_EQ(store.GetInt("PlayerCapabilityLevel", -1), levels[0]->configs->playerCapabilityMaxLevel);
    EXPECT_EQ(second->values->playerCapabilityLevel->Get(), 0);
    EXPECT_FALSE(second->values->hiredStaff[0]->Get());

    // The second hotel: no introduction, its desk stands from the start, the camera flies over it
    // once while steering waits, and the room it comes with is open.
    EXPECT_FALSE(second->flow);
    ASSERT_TRUE(second->arrival);
    ASSERT_TRUE(second->upgradeDesk);
    EXPECT_TRUE(second->upgradeDesk->ActiveInHierarchy());
    Frames(30);
    EXPECT_TRUE(second->arrival->Flying());
    EXPECT_TRUE(second->values->isBlockInputPlayer->Get());
    EXPECT_TRUE(second->rooms[0].room->IsUnlock());
    EXPECT_FALSE(second->rooms[1].room->IsUnlock());
    ASSERT_TRUE(FramesUntil([&] { return !second->arrival->Flying(); }, 20));
    EXPECT_FALSE(second->values->isBlockInputPlayer->Get());
    EXPECT_TRUE(second->values->firstZone->Get());
    // Its zones count on as analytics levels after the first hotel's start and its two zones.
    const auto* zones = second->GetComponent<Lodgecraft::ZoneAnalyticsEmitter>();
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(zones->firstLevel, 4);
}

// The money is one 32-bit value: leaving a won hotel with money near its cap once capped it and
// lost the rest of the piles (the ledger reported it). What the money cannot take stays in the piles.
TEST_F(LevelLoop, AHotelLeftWithTheMoneyNearItsCapKeepsInItsPilesWhatTheMoneyCannotTake) {
    constexpr int kCap = 2147483647;
    Complete(*levels[0]);
    store.SetInt("Money", kCap - 100);
    store.SetInt(levels[0]->level.rooms[0].pileSaveName, 123);
    store.SetInt(levels[0]->level.rooms[1].pileSaveName, 50);
    Open();
    HotelLevelController* second = WinAndTapNext();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(host->LeftLevels().size(), 1u);
    const GameHost::LeftLevel& left = host->LeftLevels()[0];
    EXPECT_EQ(left.ledger.Imbalance(), 0);
    const int money = left.ledger.money;
    EXPECT_EQ(left.carriedFromPiles, kCap - money);
    EXPECT_EQ(second->values->money->Get(), kCap);
    int kept = 0;
    for (const auto& room : levels[0]->level.rooms) kept += store.GetInt(room.pileSaveName, 0);
    EXPECT_EQ(kept, 173 - left.carriedFromPiles) << "the piles lost what the money could not take";
    EXPECT_EQ(host->Ledger().Close(*second, store).Imbalance(), 0);
}

TEST_F(LevelLoop, ASaveTakenInTheSecondHotelStartsThereWithEverythingAsItWas) {
    store.SetInt(kAchieved, 0);
    store.SetInt("Money", 3000);
    Open();
    ASSERT_EQ(Number(), 2);
    HotelLevelController* level = host->Level();
    AutoplayDriver driver(*level, host->Input());
    for (int i = 0; i < static_cast<int>(240 / GameHost::kFrameTime); ++i) {
        driver.Update();
        host->Step();
    }
    ASSERT_TRUE(host->SettleMoney(15));
    struct Snapshot {
        std::vector<bool> rooms;
        std::vector<int> owed;
        int money = 0, hired = 0, capability = 0;
        bool operator==(const Snapshot&) const = default;
    };
    auto take = [&] {
        Snapshot s;
        HotelLevelController& l = *host->Level();
        for (const auto& r : l.rooms) s.rooms.push_back(r.room->IsUnlock());
        for (const auto& r : l.assets->level.rooms) s.owed.push_back(store.GetInt(r.slotSaveName, -1));
        for (const auto& r : l.assets->level.rooms) s.owed.push_back(store.GetInt(r.pileSaveName, -1));
        s.money = l.values->money->Get();
        for (const auto& h : l.values->hiredStaff) s.hired += h->Get() ? 1 : 0;
        s.capability = l.values->playerCapabilityLevel->Get();
        return s;
    };
    const Snapshot before = take();
    EXPECT_GE(std::count(before.rooms.begin(), before.rooms.end(), true), 3) << "the autoplay bought little in 4 minutes";
    host.reset();

    Open();
    ASSERT_EQ(Number(), 2);
    Frames(120);
    EXPECT_TRUE(take() == before);
    // The arrival was seen: nobody is held.
    EXPECT_FALSE(host->Level()->arrival->Flying());
    EXPECT_FALSE(host->Level()->values->isBlockInputPlayer->Get());
}

TEST_F(LevelLoop, WinningTheLastHotelStartsTheFirstAfreshAndKeepsTheMoney) {
    Complete(*levels[0]);
    store.SetInt(HotelProgress::CompletedKey(1), 1);
    Complete(*levels[1]);
    store.SetInt(kAchieved, 0);
    store.SetInt("Money", 1000);
    Open();
    ASSERT_EQ(Number(), 2);
    HotelLevelController* first = WinAndTapNext();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Number(), 1);
    EXPECT_EQ(store.GetInt(kAchieved, -1), 1);
    Frames(10);
    // Its rooms and zones owe their prices again, nothing is hired or upgraded, and the
    // introduction plays again; the money came along.
    for (const auto& parts : first->rooms) EXPECT_FALSE(parts.room->IsUnlock());
    EXPECT_EQ(first->values->playerCapabilityLevel->Get(), 0);
    EXPECT_FALSE(first->values->hiredStaff[3]->Get());
    EXPECT_FALSE(first->values->firstRoom->Get());
    EXPECT_TRUE(first->flow);
    EXPECT_EQ(store.GetInt(HotelProgress::CompletedKey(1), 0), 0);
    EXPECT_GE(first->values->money->Get(), 1000);
    // The second hotel waits, complete, until the list comes round to it.
    EXPECT_EQ(store.GetInt(HotelProgress::CompletedKey(2), 0), 1);
    EXPECT_EQ(store.GetInt(levels[1]->level.rooms[5].slotSaveName, -1), 0);
}

TEST_F(LevelLoop, AHotelWithSomethingLeftToBuyIsNotWon) {
    // Everything but the last hire.
    Complete(*levels[0]);
    store.SetInt(levels[0]->values.Get("fourthStaff").key, 0);
    Open();
    Frames(static_cast<int>(6 / GameHost::kFrameTime));
    EXPECT_EQ(host->GameController()->CurrentState(), State::Playing);
    EXPECT_FALSE(host->Level()->IsVictory());
    EXPECT_EQ(store.GetInt(kAchieved, -1), -1);
    // The hire is made: the hotel is won a moment later.
    host->Level()->values->hiredStaff[3]->Set(true);
    EXPECT_TRUE(FramesUntil([&] { return host->GameController()->CurrentState() == State::GameEnded; }, 5));
    EXPECT_EQ(store.GetInt(kAchieved, -1), 0);
}

// In the window: the autoplay taps Next on the panel as a player would, and the second hotel gets a
// HUD of its own (the money counter on the player's money, the joystick of its player).
TEST_F(LevelLoop, InAWindowTheAutoplayTapsNextAndTheSecondHotelIsDressed) {
    Complete(*levels[0]);
    store.SetInt("Money", 640);
    Lodgecraft::App::WindowRunOptions options;
    options.clock = Lodgecraft::App::WindowClock::FixedStep;
    options.sound = false;
    options.frames = 260;
    std::string error;
    auto game = Lodgecraft::App::WindowedGame::Open(options, store, levels, 3, Lodgecraft::App::ServicesOptions::Silent(), true, &error);
    if (!game) GTEST_SKIP() << "no window here: " << error;
    game->Run();
    HotelLevelController* level = game->Host().Level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->assets->level.level, 2);
    const auto& hud = game->Dressing().hud;
    ASSERT_TRUE(hud.canvas);
    ASSERT_TRUE(hud.moneyText);
    // One joystick on the screen, the second hotel's (the first hotel's HUD went with it).
    const auto sticks = game->Host().GetScene().FindObjectsOfType<VirtualJoyStickVisual>();
    ASSERT_EQ(sticks.size(), 1u);
    EXPECT_EQ(sticks[0]->data, level->player.joystickData);
}

TEST_F(LevelLoop, AGameEndedOnTheWonHotelsPanelGoesOnInTheNextWithWhatItsPilesHeld) {
    Complete(*levels[0]);
    store.SetInt("Money", 300);
    store.SetInt(levels[0]->level.rooms[2].pileSaveName, 200);
    Open();
    ASSERT_TRUE(FramesUntil([&] { return host->GameController()->CurrentState() == State::GameEnded; }, 10));
    ASSERT_TRUE(host->SettleMoney(15));
    const int money = host->Level()->values->money->Get();
    std::int64_t piles = 0;
    for (const auto& room : levels[0]->level.rooms) piles += store.GetInt(room.pileSaveName, 0);
    EXPECT_GE(piles, 200);
    host.reset();  // quit with the panel up, Next never tapped

    Open();
    ASSERT_EQ(Number(), 2);
    EXPECT_EQ(host->Level()->values->money->Get(), money + piles);
    EXPECT_EQ(host->Ledger().Close(*host->Level(), store).startMoney, money + piles);
    for (const auto& room : levels[0]->level.rooms) EXPECT_EQ(store.GetInt(room.pileSaveName, 0), 0) << room.pileSaveName;
}

// The last purchase is made in the upgrade menu: the hotel is won with the menu still open. The
// panel comes over it and takes the tap on Next.
TEST_F(LevelLoop, APanelThatComesWhileTheUpgradeMenuIsOpenStillTakesTheTapOnNext) {
    Complete(*levels[0]);
    Open();
    host->Level()->menu.menu->DisplayMenu(true, {});
    ASSERT_TRUE(FramesUntil([&] { return host->GameController()->CurrentState() == State::GameEnded; }, 10));
    HotelLevelController* second = WinAndTapNext();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Number(), 2);
}
