// Costs per frame of the staff and the upgrade menu at the hotel's scale: four staff members
// choosing their work every frame while they patrol a hotel of 24 busy rooms, one such choice on its
// own, and the open upgrade menu refreshing its eight items.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "characters/FollowingLineController.h"
#include "characters/FollowingPointController.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/CheckInReception.h"
#include "hotel/CleanRoomController.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestGroupController.h"
#include "hotel/RoomController.h"
#include "hotel/RoomManager.h"
#include "hotel/StaffController.h"
#include "hotel/StaffManager.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/NavWalkableBox.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "upgrades/UpgradeMenu.h"
#include "upgrades/UpgradeMenuBuilder.h"

namespace {

using namespace Engine;
// A fixed step: simulated time advances by the same amount however long a frame really takes to
// compute.
constexpr double kFrame = 1.0 / 60.0;

// Builds the hotel in its constructor, in an order that matters: scene objects, mesh, room states,
// staff, then a warm-up. The store is declared first because the prefs are made on it, so it is
// also destroyed last. `staff` and `first` are plain pointers to components of the scene and are
// valid only as long as it is.
struct BusyHotel {
    MemoryStore store;
    Scene scene{3};
    std::shared_ptr<Quillon::PPrefInt> capability = std::make_shared<Quillon::PPrefInt>(store, "StaffCapability", 2);
    std::array<std::shared_ptr<Quillon::PPrefInt>, 6> counts;
    Lodgecraft::StaffManager* staff = nullptr;
    Lodgecraft::StaffController* first = nullptr;

    BusyHotel() {
        // Six separate keys, Count0 to Count5: the first three serve as the room manager's totals,
        // the last three as its available amounts.
        for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = std::make_shared<Quillon::PPrefInt>(store, "Count" + std::to_string(i), 0);
        auto& nav = scene.AddSystem<NavMeshSystem>();
        {
            auto build = scene.Build();
            auto& floor = scene.CreateGameObject("Floor");
            // Lowered by half the thickness of 0.5, which puts the top of a box centred on its
            // object at y = 0, the height given to the rooms, the waiting places and the
            // waypoints.
            floor.transform().SetPosition({0, -0.25f, 0});
            floor.AddComponent<NavWalkableBox>().size = glm::vec3(60, 0.5f, 60);
            auto& desk = scene.CreateGameObject("Desk").AddComponent<Lodgecraft::CheckInReception>();
            for (int i = 0; i < 8; ++i) {
                auto& place = scene.CreateGameObject("Waiting" + std::to_string(i), &desk.transform());
                // Eight places in a row, 1.5 apart, from x = -20 to x = -9.5.
                place.transform().SetPosition({-20.0f + 1.5f * static_cast<float>(i), 0, 20});
                desk.waitingSlots.emplace_back(&place);
            }
            auto& map = scene.CreateGameObject("Map");
            for (int i = 0; i < 24; ++i) {
                auto& room = scene.CreateGameObject("Room" + std::to_string(i), &map.transform());
                // Rooms stand 2 apart along z = -20, from x = -24 to x = 22, within the 60 by 60
                // floor.
                room.transform().SetPosition({-24.0f + 2.0f * static_cast<float>(i), 0, -20});
                room.AddComponent<Lodgecraft::RoomController>();
                scene.CreateGameObject("Cleaning", &room.transform()).AddComponent<Lodgecraft::CleanRoomController>();
            }
            auto& rooms = scene.CreateGameObject("RoomManager").AddComponent<Lodgecraft::RoomManager>();
            rooms.map = &map;
            rooms.normalTotal = counts[0];
            rooms.familyTotal = counts[1];
            rooms.partyTotal = counts[2];
            rooms.normalAvailableAmount = counts[3];
            rooms.familyAvailableAmount = counts[4];
            rooms.partyAvailableAmount = counts[5];

            staff = &scene.CreateGameObject("StaffManager").AddComponent<Lodgecraft::StaffManager>();
            auto& holder = scene.CreateGameObject("WayPoints");
            // The corners of a 30 by 20 rectangle, listed in order around it, so that following
            // the list walks its edge and not its diagonals.
            const glm::vec3 points[4] = {{-15, 0, -10}, {15, 0, -10}, {15, 0, 10}, {-15, 0, 10}};
            for (int i = 0; i < 4; ++i) {
                scene.CreateGameObject("WayPoint" + std::to_string(i), &holder.transform()).transform().SetPosition(points[i]);
            }
            staff->wayPointHolder = &holder;
            // A local copy for the lambda to capture by value: the template then holds its own
            // share of the pref and no pointer to this struct.
            auto cap = capability;
            staff->staffTemplate = Prefab("Staff", [cap](Scene& s) -> GameObject& {
                auto& go = s.CreateGameObject("Staff");
                go.AddComponent<NavMeshAgent>();
                go.AddComponent<Lodgecraft::FollowingLineController>().capability = cap;
                auto& c = go.AddComponent<Lodgecraft::StaffController>();
                // The target is created inside the factory, as a child of the new object, so staff
                // members do not share one.
                c.target = &s.CreateGameObject("Target", &go.transform());
                return go;
            });
        }
        // Baked once the floor exists and before any staff member, with its agent, is spawned.
        nav.Bake(scene);
        // Every room busy, the first one messy and being cleaned: each choice scans them all.
        const auto rooms = scene.FindObjectsOfType<Lodgecraft::RoomController>();
        for (auto* room : rooms) {
            room->UnlockRoom();
            room->SetIsEmpty(false);
        }
        rooms.front()->SetIsClean(false);
        // The flag is set directly, with no staff member doing the work, so the messy room already
        // counts as taken when the staff look for something to do.
        rooms.front()->CleanRoomController()->isCleaning = true;
        for (int i = 0; i < 4; ++i) {
            auto* member = staff->SpawnStaff()->GetComponent<Lodgecraft::StaffController>();
            // Keeps the first of the four, the one whose choice is timed on its own.
            if (!first) first = member;
        }
        // 60 steps of 1/60 s are one simulated second, which keeps the cost of spawning and of the
        // first frames out of the timed loops.
        for (int i = 0; i < 60; ++i) scene.Step(kFrame);
    }
};

void BM_FourPatrollingStaffFrame(benchmark::State& state) {
    // The library may call this function several times while it settles on an iteration count;
    // each call builds a fresh hotel, outside the timing.
    BusyHotel hotel;
    for (auto _ : state) hotel.scene.Step(kFrame);
    state.SetLabel("4 staff on nav, 24 rooms, 8 queue places");
}
BENCHMARK(BM_FourPatrollingStaffFrame)->Unit(benchmark::kMicrosecond);

void BM_OneChoiceOfWork(benchmark::State& state) {
    BusyHotel hotel;
    // Called directly without stepping the scene, so neither navigation nor movement is part of
    // the time.
    for (auto _ : state) hotel.first->HandleInputToChooseState();  // stays patrolling: no restart
}
BENCHMARK(BM_OneChoiceOfWork)->Unit(benchmark::kNanosecond);

void BM_OpenUpgradeMenuFrame(benchmark::State& state) {
    // Declared before the scene and the prefs that use it, so it is destroyed after them.
    MemoryStore store;
    Scene scene;
    auto source = std::make_unique<ScriptedInputSource>();
    // The source is given no script here, so the open menu is measured without any input being
    // played. Input comes before the event system, which takes a reference to it.
    auto& input = scene.AddSystem<Input>(std::move(source));
    scene.AddSystem<EventSystem>(input);
    auto& canvasObject = scene.CreateGameObject("Overlay");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    auto configs = std::make_shared<Lodgecraft::GameConfigs>();
    configs->playerCapabilityStartPrice = configs->staffCapabilityStartPrice = 100;
    configs->playerCapabilityPriceIncrementalRate = configs->staffCapabilityPriceIncrementalRate = 1.5f;
    // The capability levels below start at 9, one short of this maximum, and the cleaning levels
    // at 3, so none of the four upgrades is at its top.
    configs->playerCapabilityMaxLevel = configs->staffCapabilityMaxLevel = 10;
    configs->playerCleaningSpeedMaxLevel = configs->staffCleaningSpeedMaxLevel = 10;
    UpgradeMenuBuilder::Values v;
    v.money = std::make_shared<Quillon::PPrefInt>(store, "Money", 1000);
    v.gameConfigs = configs;
    v.playerCapabilityLevel = std::make_shared<Quillon::PPrefInt>(store, "PL", 9);
    v.playerCleaningUpTimeLevel = std::make_shared<Quillon::PPrefInt>(store, "PC", 3);
    v.staffCapabilityLevel = std::make_shared<Quillon::PPrefInt>(store, "SL", 9);
    v.staffCleanupTimeLevel = std::make_shared<Quillon::PPrefInt>(store, "SC", 3);
    // Only the first staff member starts as hired, so the menu has both hired and unhired entries
    // to show.
    for (std::size_t i = 0; i < 4; ++i) v.hiredStaff[i] = std::make_shared<Quillon::PPrefBool>(store, "Hired" + std::to_string(i), i == 0);
    const auto panel = UpgradeMenuBuilder::Build(scene, canvasObject.transform(), v);
    panel.menu->DisplayMenu(true, {});
    // One simulated second after opening, so work done only while the menu appears is left out and
    // the loop times a menu that simply stays open.
    for (int i = 0; i < 60; ++i) scene.Step(kFrame);
    for (auto _ : state) scene.Step(kFrame);
    state.SetLabel("8 items, prices at level 9");
}
BENCHMARK(BM_OpenUpgradeMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
