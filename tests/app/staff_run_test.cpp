// Staff hired in an earlier game walk in at start and work beside the player; the money still
// adds up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "content/HotelStats.h"
#include "framework/persistent/PPrefBool.h"
#include "hotel/CheckInReception.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestManager.h"
#include "hotel/StaffController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"

TEST(StaffInTheHotel, AStaffMemberHiredBeforeComesAtStartAndTheLedgerStillBalances) {
    Engine::MemoryStore store;
    auto assets = std::make_shared<const Lodgecraft::Content::ContentAssets>(
        Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
    Lodgecraft::Content::GameValues(store, assets->values).hiredStaff[0]->Set(true);
    Lodgecraft::App::GameHost host(store, assets, 3);
    ASSERT_TRUE(host.Load());
    auto& level = *host.Level();
    Lodgecraft::App::AutoplayDriver driver(level, host.Input());
    for (int i = 0; i < 4 * 60 * 60; ++i) {
        driver.Update();
        host.Step();
    }
    // Counted hidden too: a staff member is hidden while it cleans a room.
    EXPECT_EQ(host.GetScene().FindObjectsOfType<Lodgecraft::StaffController>(true).size(), 1u);
    ASSERT_TRUE(host.SettleMoney(15));
    const auto figures = host.Ledger().Close(level, store);
    EXPECT_EQ(figures.Imbalance(), 0);
    EXPECT_EQ(figures.inFlight, 0);
    EXPECT_GT(figures.income, 0);
}

TEST(StaffInTheHotel, FourStaffTakeEveryGroupOfAFullQueueFromBesideIt) {
    // The desk's four places full of the widest groups, one staff member for each: the groups in
    // the middle of the queue have neighbours close in front and behind.
    Engine::MemoryStore store;
    auto assets = std::make_shared<const Lodgecraft::Content::ContentAssets>(
        Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
    {
        Lodgecraft::Content::GameValues values(store, assets->values);
        for (auto& hired : values.hiredStaff) hired->Set(true);
    }
    Lodgecraft::App::GameHost host(store, assets, 5);
    ASSERT_TRUE(host.Load());
    auto& level = *host.Level();
    Lodgecraft::GuestManager& manager = *level.guestManager;
    Lodgecraft::CheckInReception& desk = *level.desk;
    ASSERT_EQ(desk.waitingSlots.size(), 4u);
    const Engine::Prefab* kinds[] = {&manager.partyGroupTemplate, &manager.familyGroupTemplate, &manager.partyGroupTemplate,
                                     &manager.partyGroupTemplate};
    std::vector<Engine::Ref<Lodgecraft::GuestGroupController>> groups;
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec3 at = desk.waitingSlots[i]->transform().Position();
        Engine::GameObject& go = host.GetScene().Instantiate(*kinds[i], at, glm::quat(1, 0, 0, 0), &manager.transform());
        go.SetActive(true);
        groups.emplace_back(go.GetComponent<Lodgecraft::GuestGroupController>());
    }
    auto atDesk = [&](const Engine::Ref<Lodgecraft::GuestGroupController>& g) {
        return g && g->currentGuestGroupList.Get() == static_cast<Lodgecraft::IGuestGroupList*>(&desk);
    };
    host.Step();
    ASSERT_TRUE(std::all_of(groups.begin(), groups.end(), atDesk));
    // The staff walk in one a second from their door; each fetch is a short walk.
    int frame = 0;
    for (; frame < 60 * 60 && std::any_of(groups.begin(), groups.end(), atDesk); ++frame) host.Step();
    for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_FALSE(atDesk(groups[i])) << "group " << i << " is still at the desk";
    EXPECT_LT(frame, 60 * 40);
    // Each went into a staff member's line.
    int led = 0;
    for (auto* member : host.GetScene().FindObjectsOfType<Lodgecraft::StaffController>(true)) {
        led += static_cast<int>(member->followingLineController->GroupCount());
    }
    EXPECT_GE(led, 4);
}
