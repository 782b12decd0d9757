// The road of one guest group through the real hotel level, played by the autoplay driver through
// the joystick alone; each step is checked as it happens, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "characters/FollowingLineController.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/CheckInReception.h"
#include "hotel/CleanRoomController.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestManager.h"
#include "hotel/GuestTriggerSlot.h"
#include "hotel/RoomAnimation.h"
#include "hotel/RoomController.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"

namespace {

using Lodgecraft::GuestGroupController;
using Lodgecraft::App::AutoplayDriver;
using Lodgecraft::App::GameHost;

class GuestRoadInTheHotel : public ::testing::Test {
protected:
    void SetUp() override {
        auto assets = std::make_shared<Lodgecraft::Content::ContentAssets>(
            Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
        // A couple's charge that, with what is left after the first room, pays for the second.
        auto configs = std::make_shared<Lodgecraft::GameConfigs>(*assets->configs);
        configs->normalRoomPrice = 20;
        configs->vipFrequency = 0;
        configs->coupleUsingRoomTime = 3;
        assets->configs = configs;
        this->configs = configs;
        host = std::make_unique<GameHost>(store, assets, 11);
        ASSERT_TRUE(host->Load());
        level = host->Level();
        driver = std::make_unique<AutoplayDriver>(*level, host->Input());
    }

    // Plays frames until `done` holds; fails the test after `seconds` of game time.
    bool PlayUntil(const std::function<bool()>& done, double seconds, const char* step) {
        const auto frames = static_cast<int>(seconds / GameHost::kFrameTime);
        for (int i = 0; i < frames; ++i) {
            driver->Update();
            host->Step();
            if (done()) return true;
        }
        ADD_FAILURE() << "step not reached within " << seconds << " s: " << step;
        return false;
    }

    GuestGroupController* FirstGroup() const {
        for (Engine::Transform* child : level->guestManager->transform().Children()) {
            if (auto* g = child->gameObject().GetComponent<GuestGroupController>()) return g;
        }
        return nullptr;
    }

    Engine::MemoryStore store;
    std::shared_ptr<Lodgecraft::GameConfigs> configs;
    std::unique_ptr<GameHost> host;
    Lodgecraft::Content::HotelLevelController* level = nullptr;
    std::unique_ptr<AutoplayDriver> driver;
};

}  // namespace

TEST_F(GuestRoadInTheHotel, AGroupGoesFromItsSpawnThroughTheQueueALineAndARoomToTheExitAndItsMoneyIsSpent) {
    auto& room = level->rooms[0];
    auto& money = *level->values->money;
    // The first room must be bought before any guest comes: no room, no guest.
    ASSERT_TRUE(PlayUntil([&] { return room.room->IsUnlock(); }, 30, "the first room is bought"));
    EXPECT_EQ(money.Get(), 60 - configs->normalRoomUnlockingPrice);
    EXPECT_EQ(FirstGroup(), nullptr);

    // 1. A group is cloned: the very first of a game is a couple at the first-guest point.
    ASSERT_TRUE(PlayUntil([&] { return FirstGroup() != nullptr; }, 2 * configs->groupSpawningDelay + 2, "1. spawn"));
    GuestGroupController* g = FirstGroup();
    Engine::Ref<GuestGroupController> group = g;
    EXPECT_EQ(g->Type(), Lodgecraft::GuestGroupType::Couple);
    EXPECT_FALSE(g->IsVip());
    const glm::vec3 firstPoint = level->guestManager->firstGuestSpawningPoint->transform().Position();
    EXPECT_LT(glm::distance(glm::vec2(g->transform().Position().x, g->transform().Position().z), glm::vec2(firstPoint.x, firstPoint.z)), 0.5f);

    // 2. It joins the desk's queue, walks to the front place and waits there, its pick-up spot shown.
    ASSERT_TRUE(PlayUntil([&] { return level->desk->waitingGuests[0].Get() == group.Get(); }, 1, "2. in the queue's front place"));
    EXPECT_TRUE(group->IsSameState(group->moveToWaitingPointState));
    ASSERT_TRUE(PlayUntil([&] { return group && group->IsSameState(group->waitingInLineState); }, 20, "2. waiting in line"));
    EXPECT_TRUE(group->guestTriggerSlot->gameObject().ActiveSelf());

    // 3. The player stands on the spot; the circle fills and the group follows the player.
    auto* line = level->player.line.Get();
    ASSERT_TRUE(PlayUntil([&] { return group && group->currentGuestGroupList.Get() == static_cast<Lodgecraft::IGuestGroupList*>(line); }, 20,
                          "3. following the player"));
    EXPECT_TRUE(group->IsSameState(group->trackingObjectState));
    EXPECT_EQ(level->desk->OccupiedCount(), 0);
    EXPECT_FALSE(group->guestTriggerSlot->gameObject().ActiveSelf());

    // 4. The player walks into the free room: the group joins it, the room hides its entry point.
    ASSERT_TRUE(PlayUntil([&] { return room.room->currentGuestGroupController.Get() == group.Get(); }, 30, "4. into the room"));
    EXPECT_TRUE(group->IsSameState(group->actionInRoomState));
    EXPECT_FALSE(room.room->IsAvailable());
    EXPECT_TRUE(line->IsEmpty());

    // 5. The stay plays and pays its charge into the room's pile; the group leaves for the exit.
    const int charge = 2 * configs->normalRoomPrice;
    const int before = money.Get();
    int peak = before;  // the money may be collected on the way, before the room is clean
    money.ValueChanged.Subscribe([&peak](Quillon::PPrefInt::ValueChangedData change) { peak = std::max(peak, change.newValue); });
    ASSERT_TRUE(PlayUntil([&] { return room.pile->TotalValue() > 0; }, 30, "5. the charge is paid"));
    EXPECT_EQ(room.pile->TotalValue(), charge);
    ASSERT_TRUE(PlayUntil([&] { return !group || group->currentGuestGroupList.Get() == static_cast<Lodgecraft::IGuestGroupList*>(level->guestManager.Get()); },
                          10, "5. off to the exit"));

    // 6. Leaving makes the room messy; it is cleaned, and available again.
    EXPECT_FALSE(room.room->IsClean());
    EXPECT_TRUE(room.cleaning->IsMessy());
    ASSERT_TRUE(PlayUntil([&] { return !group; }, 30, "5. the group is removed at the exit"));
    ASSERT_TRUE(PlayUntil([&] { return room.room->IsClean(); }, 30, "6. the room is cleaned"));
    EXPECT_TRUE(room.room->IsAvailable());

    // 7. The player walks into the pile: its stacks fly onto the player and become money.
    ASSERT_TRUE(PlayUntil([&] { return peak == before + charge; }, 30, "7. the pile is collected"));
    EXPECT_EQ(room.pile->TotalValue(), 0);

    // 8. Standing on the next room's spot pays it off, shot by shot; paid off, the room unlocks.
    auto& next = level->rooms[1];
    const int price = next.unlockSlot->CurrentValue();
    ASSERT_LE(price, before + charge);
    if (money.Get() == before + charge) {
        ASSERT_TRUE(PlayUntil([&] { return money.Get() < before + charge; }, 30, "8. paying starts"));
        EXPECT_GT(next.unlockSlot->CurrentValue(), 0);  // the price drops only as the stacks land
    }
    ASSERT_TRUE(PlayUntil([&] { return next.room->IsUnlock(); }, 10, "8. the room unlocks"));
    EXPECT_EQ(next.unlockSlot->CurrentValue(), 0);
    EXPECT_EQ(money.Get(), before + charge - price);
    EXPECT_EQ(store.GetInt(next.unlockSlot->gameObject().Name(), -1), 0);
}
