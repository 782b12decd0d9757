// The shipped hotel steered by the keys alone and by a game controller's stick alone: walking
// over a spot does nothing, standing on it serves it, and a group led onto a free room's spot goes
// in. The autoplay (steering through the same source) plays up to each scene; from there the test
// steers by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include <glm/geometric.hpp>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "characters/FollowingLineController.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/CheckInReception.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestTriggerSlot.h"
#include "hotel/RoomController.h"
#include "hotel/RoomTriggerSlot.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/store/MemoryStore.h"
#include "upgrades/UpgradeMenu.h"

namespace {

using Lodgecraft::GuestGroupController;
using Lodgecraft::App::AutoplayDriver;
using Lodgecraft::App::GameHost;
using Steering = AutoplayDriver::Steering;

float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class SteeringInTheHotel : public ::testing::TestWithParam<Steering> {
protected:
    void SetUp() override {
        auto assets = std::make_shared<Lodgecraft::Content::ContentAssets>(
            Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
        auto configs = std::make_shared<Lodgecraft::GameConfigs>(*assets->configs);
        configs->vipFrequency = 0;
        assets->configs = configs;
        host = std::make_unique<GameHost>(store, assets, 11);
        ASSERT_TRUE(host->Load());
        level = host->Level();
        driver = std::make_unique<AutoplayDriver>(*level, host->Input(), GetParam());
    }

    // The autoplay plays until `done` holds (false after `seconds` of game time); its steering is
    // let go of then.
    bool PlayUntil(const std::function<bool()>& done, double seconds) {
        const auto frames = static_cast<int>(seconds / GameHost::kFrameTime);
        for (int i = 0; i < frames; ++i) {
            driver->Update();
            host->Step();
            if (done()) {
                Stop();
                host->Step();
                return true;
            }
        }
        return false;
    }

    // Steers along `direction` (world x, z) through this test's source only: the nearest of the
    // eight key headings, or the stick at full deflection.
    void Steer(glm::vec2 direction) {
        auto& in = host->Input();
        if (GetParam() == Steering::Stick) {
            in.SetLeftStick(glm::normalize(direction));
            return;
        }
        constexpr float kEighth = 3.14159265f / 4;
        const int heading = ((static_cast<int>(std::lround(std::atan2(direction.y, direction.x) / kEighth)) % 8) + 8) % 8;
        in.SetKey(Engine::KeyCode::D, heading == 7 || heading == 0 || heading == 1);
        in.SetKey(Engine::KeyCode::W, heading >= 1 && heading <= 3);
        in.SetKey(Engine::KeyCode::A, heading >= 3 && heading <= 5);
        in.SetKey(Engine::KeyCode::S, heading >= 5 && heading <= 7);
    }

    void Stop() {
        auto& in = host->Input();
        for (Engine::KeyCode key : {Engine::KeyCode::W, Engine::KeyCode::A, Engine::KeyCode::S, Engine::KeyCode::D}) in.SetKey(key, false);
        in.SetLeftStick(glm::vec2(0));
    }

    glm::vec3 Player() const { return level->player.body->transform().Position(); }

    // Walks over the navigation mesh until within `within` of `goal` (the steering still held
    // then); false after `seconds`.
    bool WalkTo(const std::function<glm::vec3()>& goal, float within, double seconds) {
        const auto* nav = level->scene().GetSystem<Engine::NavMeshSystem>();
        Engine::NavMeshPath path;
        const auto frames = static_cast<int>(seconds / GameHost::kFrameTime);
        for (int i = 0; i < frames; ++i) {
            const glm::vec3 here = Player(), to = goal();
            if (Flat(here, to) <= within) return true;
            glm::vec3 next = to;
            if (nav && nav->CalculatePath(here, to, path)) {
                for (const glm::vec3& corner : path.Corners()) {
                    if (Flat(corner, here) > 0.25f) {
                        next = corner;
                        break;
                    }
                }
            }
            Steer({next.x - here.x, next.z - here.z});
            host->Step();
        }
        return false;
    }

    // Walks round in a small ring where the player is, a new heading every frame, for `seconds`.
    void WalkInCircles(double seconds) {
        const auto frames = static_cast<int>(seconds / GameHost::kFrameTime);
        for (int i = 0; i < frames; ++i) {
            const float angle = static_cast<float>(i % 8) * 3.14159265f / 4;
            Steer({std::cos(angle), std::sin(angle)});
            host->Step();
        }
    }

    // Steps, steering nothing, until `done` holds; false after `seconds`.
    bool WaitUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / GameHost::kFrameTime); ++i) {
            host->Step();
            if (done()) return true;
        }
        return false;
    }

    void Wait(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / GameHost::kFrameTime); ++i) host->Step();
    }

    bool Free() const { return !level->values->isBlockInputPlayer->Get() && !(level->menu.menu && level->menu.menu->IsFading()); }

    Engine::MemoryStore store;
    std::unique_ptr<GameHost> host;
    Lodgecraft::Content::HotelLevelController* level = nullptr;
    std::unique_ptr<AutoplayDriver> driver;
};

}  // namespace

TEST_P(SteeringInTheHotel, WalkingOverAnUnlockSpotPaysNothingAndStandingOnItPays) {
    // The first room's spot, once the introduction lets the player walk.
    IdleArcade::UnlockableSlot* slot = level->rooms[0].unlockSlot.Get();
    ASSERT_TRUE(WaitUntil([&] { return Free() && slot->gameObject().ActiveInHierarchy(); }, 30));
    ASSERT_GT(Flat(Player(), slot->transform().Position()), 2.0f);
    auto& money = *level->values->money;
    const int price = slot->CurrentValue();
    const int before = money.Get();
    ASSERT_GT(before, 0);
    ASSERT_GT(price, 0);

    ASSERT_TRUE(WalkTo([&] { return slot->transform().Position(); }, 0.2f, 20));
    WalkInCircles(1.5);
    EXPECT_EQ(level->player.activator->CurrentTriggerSlot(), static_cast<ITriggerSlot*>(slot));  // still on the spot
    EXPECT_FALSE(level->player.activator->IsActive());
    EXPECT_EQ(money.Get(), before);
    EXPECT_EQ(slot->CurrentValue(), price);

    Stop();
    Wait(1.5);
    EXPECT_TRUE(level->player.activator->IsActive());
    EXPECT_LT(money.Get(), before);
    EXPECT_LT(slot->CurrentValue(), price);
}

TEST_P(SteeringInTheHotel, AGroupIsTakenOnlyStandingStillAndGoesIntoAFreeRoomTheWalkLeadsTo) {
    auto* line = level->player.line.Get();
    auto& room = level->rooms[0];
    // The autoplay buys the first room; the test fetches the first group that waits.
    ASSERT_TRUE(PlayUntil(
        [&] {
            const GuestGroupController* g = level->desk->GetWaitingGuestGroup();
            // ... and is not being taken: the player stands well away from its spot.
            return Free() && room.room->IsUnlock() && room.room->IsAvailable() && line->IsEmpty() && g &&
                   Flat(Player(), g->guestTriggerSlot->transform().Position()) > 3.0f;
        },
        240));
    GuestGroupController* g = level->desk->GetWaitingGuestGroup();
    Engine::Ref<GuestGroupController> group = g;
    Engine::GameObject* spot = &g->guestTriggerSlot->gameObject();
    const float leading = level->values->leadingProgressDuration->Get();

    // Walking about on the pick-up spot, for longer than the circle takes, takes nobody.
    ASSERT_TRUE(WalkTo([&] { return spot->transform().Position(); }, 0.2f, 20));
    WalkInCircles(leading + 1.0);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->IsSameState(group->waitingInLineState));
    EXPECT_TRUE(line->IsEmpty());

    // Standing still takes it.
    Stop();
    Wait(leading + 0.5);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->currentGuestGroupList.Get(), static_cast<Lodgecraft::IGuestGroupList*>(line));

    // Led onto the free room's spot by the same source, the group goes in once the player stops.
    ASSERT_TRUE(room.room->IsAvailable());
    ASSERT_TRUE(WalkTo([&] { return room.roomSlot->transform().Position(); }, 0.3f, 30));
    Stop();
    for (int i = 0; i < static_cast<int>(3.0 / GameHost::kFrameTime) && room.room->currentGuestGroupController.Get() != group.Get(); ++i) {
        host->Step();
    }
    ASSERT_TRUE(group);
    EXPECT_EQ(room.room->currentGuestGroupController.Get(), group.Get());
    EXPECT_TRUE(line->IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(KeysAndStick, SteeringInTheHotel, ::testing::Values(Steering::Keys, Steering::Stick),
                         [](const ::testing::TestParamInfo<Steering>& info) { return std::string(AutoplayDriver::SteeringName(info.param)); });
