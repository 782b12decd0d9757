// The hotel from a fresh save through the introduction, the upgrade desk and its menu, played by
// the autoplay driver through the joystick and taps on the screen; staff hired in an earlier game
// working while the player stands still.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/RunReport.h"
#include "camera_flow/CamManager.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "content/HotelStats.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/StaffController.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/CanvasGroup.h"
#include "upgrades/UpgradeMenu.h"

namespace {

using Lodgecraft::App::AutoplayDriver;
using Lodgecraft::App::GameHost;
using Lodgecraft::Content::ContentAssets;
using Lodgecraft::Content::GameValues;
using Lodgecraft::Content::HotelLevelController;

std::shared_ptr<const ContentAssets> Assets() {
    static const auto assets = std::make_shared<const ContentAssets>(ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
    return assets;
}

// Watches one game frame by frame: the camera away from a player who could walk must come with
// the joystick blocked; the block's rises while the menu is closed are the introduction's flights.
struct FlightWatch {
    int flights = 0;        // rises of the block flag while the menu is closed
    int unblockedAway = 0;  // frames with the free camera live, the player shown and steering free
    int blockedAway = 0;    // frames with the free camera live and steering blocked
    bool wasBlocked = false;

    void Frame(const HotelLevelController& level) {
        const bool blocked = level.values->isBlockInputPlayer->Get();
        const UpgradeMenu* menu = level.menu.menu.Get();
        const bool menuShown = menu && (menu->IsFading() || (menu->canvasGroup && menu->canvasGroup->Alpha() > 0));
        if (blocked && !wasBlocked && !menuShown) ++flights;
        wasBlocked = blocked;
        const Lodgecraft::CamManager* cams = level.camManager.Get();
        const bool freeCamLive = cams && cams->freeCam && cams->freeCam->Priority() > cams->playerCam->Priority();
        const bool playerShown = level.player.character && level.player.character->ActiveInHierarchy();
        if (freeCamLive && playerShown && !blocked) ++unblockedAway;
        if (freeCamLive && blocked) ++blockedAway;
    }
};

int Hired(const GameValues& v) {
    int n = 0;
    for (const auto& flag : v.hiredStaff) n += flag->Get() ? 1 : 0;
    return n;
}

}  // namespace

TEST(IntroductionRun, AFreshSavePlaysTheIntroductionOnceWithTheJoystickBlockedThenTheMenuIsTappedAndTheLedgerBalances) {
    Engine::MemoryStore store;
    int flights = 0;
    {
        GameHost host(store, Assets(), 5);
        ASSERT_TRUE(host.Load());
        HotelLevelController& level = *host.Level();
        ASSERT_TRUE(level.flow);
        ASSERT_TRUE(level.upgradeDesk);
        AutoplayDriver driver(level, host.Input());
        FlightWatch watch;
        const GameValues& v = *level.values;
        auto upgraded = [&] {
            return v.playerCapabilityLevel->Get() + v.playerCleaningUpTimeLevel->Get() + v.staffCapabilityLevel->Get() +
                       v.staffCleaningUpTimeLevel->Get() + Hired(v) >
                   0;
        };
        bool deskHiddenBeforeIntro = true;
        int frame = 0;
        for (; frame < 10 * 60 * 60 && !(v.upgradeDesk->Get() && upgraded() && driver.MenuTaps() >= 2 &&
                                           !v.isBlockInputPlayer->Get());
             ++frame) {
            driver.Update();
            host.Step();
            watch.Frame(level);
            if (!v.upgradeDesk->Get() && level.upgradeDesk->ActiveInHierarchy()) deskHiddenBeforeIntro = false;
        }
        ASSERT_LT(frame, 10 * 60 * 60) << "the desk was not introduced and used within ten game minutes";
        EXPECT_TRUE(deskHiddenBeforeIntro);
        EXPECT_TRUE(v.firstZone->Get());
        EXPECT_TRUE(v.firstRoom->Get());
        EXPECT_TRUE(level.upgradeDesk->ActiveInHierarchy());
        // The zone intro, the first group and the upgrade desk: one flight each.
        EXPECT_EQ(watch.flights, 3);
        EXPECT_EQ(watch.unblockedAway, 0);
        EXPECT_GT(watch.blockedAway, 3 * 60);  // three flights of more than a second each
        flights = watch.flights;
        ASSERT_TRUE(host.SettleMoney(15));
        const auto figures = host.Ledger().Close(level, store);
        EXPECT_GT(figures.spentInMenu, 0);
        EXPECT_EQ(figures.Imbalance(), 0);
    }
    ASSERT_EQ(flights, 3);
    // The next game goes on without any introduction: the joystick is never blocked by a flight.
    GameHost host(store, Assets(), 5);
    ASSERT_TRUE(host.Load());
    HotelLevelController& level = *host.Level();
    EXPECT_TRUE(level.upgradeDesk->ActiveInHierarchy());
    FlightWatch watch;
    for (int i = 0; i < 20 * 60; ++i) {
        host.Step();
        watch.Frame(level);
    }
    EXPECT_EQ(watch.flights, 0);
    EXPECT_FALSE(level.values->isBlockInputPlayer->Get());
}

namespace {

// A save past the introduction with the lobby's three rooms bought and all four staff hired.
void StaffedSave(Engine::MemoryStore& store) {
    GameValues v(store, Assets()->values);
    v.firstZone->Set(true);
    v.firstRoom->Set(true);
    for (const auto& flag : v.hiredStaff) flag->Set(true);
    for (const char* slot : {"Level_1_UnlockableSlot_0", "Level_1_UnlockableSlot_1", "Level_1_UnlockableSlot_2"}) store.SetInt(slot, 0);
    store.Commit();
}

}  // namespace

TEST(IntroductionRun, HiredStaffWalkInOneSecondApartAfterARestart) {
    Engine::MemoryStore store;
    StaffedSave(store);
    GameHost host(store, Assets(), 2);
    ASSERT_TRUE(host.Load());
    std::vector<std::int64_t> arrivals;
    for (int i = 0; i < 6 * 60 && arrivals.size() < 4; ++i) {
        host.Step();
        const auto count = host.GetScene().FindObjectsOfType<Lodgecraft::StaffController>().size();
        while (arrivals.size() < count) arrivals.push_back(host.Frames());
    }
    ASSERT_EQ(arrivals.size(), 4u);
    for (std::size_t i = 1; i < arrivals.size(); ++i) EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 60, 1) << "staff " << i;
}

TEST(IntroductionRun, StaffServeFetchLeadAndCleanWhileThePlayerStandsStill) {
    Engine::MemoryStore store;
    StaffedSave(store);
    GameHost host(store, Assets(), 4);
    ASSERT_TRUE(host.Load());
    HotelLevelController& level = *host.Level();
    const glm::vec3 start = level.player.body->transform().Position();
    for (int i = 0; i < 4 * 60 * 60; ++i) host.Step();  // nobody touches the screen
    const auto* stats = level.stats.Get();
    std::int64_t served = 0;
    for (auto n : stats->groupsServed) served += n;
    EXPECT_GE(served, 3);
    EXPECT_GE(stats->roomsCleanedByStaff, 2);
    EXPECT_EQ(stats->roomsCleanedByStaff, stats->roomsCleaned);  // the player cleaned nothing
    const glm::vec3 end = level.player.body->transform().Position();
    EXPECT_LT(glm::distance(glm::vec2(start.x, start.z), glm::vec2(end.x, end.z)), 0.5f);
    ASSERT_TRUE(host.SettleMoney(15));
    const auto figures = host.Ledger().Close(level, store);
    EXPECT_EQ(figures.Imbalance(), 0);
    EXPECT_GT(figures.income, 0);
    EXPECT_EQ(figures.money, figures.startMoney);  // the piles wait for the player
}
