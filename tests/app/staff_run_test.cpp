// Staff hired in an earlier game walk in at start and work beside the player; the money still
// adds up.
#include <gtest/gtest.h>

#include <memory>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "content/HotelStats.h"
#include "framework/persistent/PPrefBool.h"
#include "hotel/StaffController.h"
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
