/*
 * Runs a small hotel without a player and times its frames. Couple() describes one guest group,
 * which the guest manager uses as its template for every kind of group. The benchmark builds
 * floor, desk, rooms and managers inside one build scope, then bakes the navigation mesh and
 * unlocks the rooms. In each iteration its loop does the part of the player, sending groups from
 * desk to room and from room to exit, before it steps the scene.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/ActionInRoomController.h"
#include "hotel/CheckInReception.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestController.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestManager.h"
#include "hotel/GuestTriggerSlot.h"
#include "hotel/RoomAnimation.h"
#include "hotel/RoomController.h"
#include "hotel/RoomManager.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/NavWalkableBox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/MemoryStore.h"

namespace {

using namespace Lodgecraft;
using Engine::GameObject;
using Engine::Scene;

constexpr double kFrame = 1.0 / 60.0;

// The lambda makes a whole group in the scene it is given and returns the root, with the
// references between its parts already set.
Engine::Prefab Couple() {
    return Engine::Prefab("Couple", [](Scene& s) -> GameObject& {
        GameObject& group = s.CreateGameObject("Couple");
        group.AddComponent<Engine::NavMeshAgent>();
        auto& controller = group.AddComponent<GuestGroupController>();
        controller.target = &s.CreateGameObject("Target", &group.transform());
        GameObject& pickUp = s.CreateGameObject("PickUp", &group.transform());
        // The trigger sits on a child object, so it needs this link back to the group's
        // controller.
        pickUp.AddComponent<GuestTriggerSlot>().guestGroupController = &controller;
        pickUp.AddComponent<Engine::BoxCollider>().SetIsTrigger(true);
        GameObject& holder = s.CreateGameObject("Guests", &group.transform());
        for (int i = 0; i < 2; ++i) {
            GameObject& place = s.CreateGameObject("Place", &group.transform());
            // Two places side by side, at x = -0.3 and 0.3, half a metre behind the group's
            // centre.
            place.transform().SetLocalPosition(glm::vec3(0.6f * static_cast<float>(i) - 0.3f, 0, -0.5f));
            GameObject& member = s.CreateGameObject("Guest", &holder.transform());
            // Places hang under the group and members under the holder, so equal local positions
            // coincide only while the holder stays unmoved at the group's origin.
            member.transform().SetLocalPosition(place.transform().LocalPosition());
            member.AddComponent<Engine::NavMeshAgent>().SetRadius(0.25f);
            auto& guest = member.AddComponent<GuestController>();
            guest.target = &s.CreateGameObject("Target", &member.transform());
            // Ties each member to its own place; the place must belong to the same group, or the
            // member would head for another one's.
            controller.guestInfos.push_back({i == 0 ? GuestType::Male1 : GuestType::Female1, &guest, &place});
        }
        return group;
    });
}

// A hotel of `rooms` rooms on a 40 x 40 m floor. Groups spawn, queue at a five-place desk, are
// sent to the first free room, stay two seconds, walk to the exit and are removed; the room is
// made clean again at once. One iteration is one 60 Hz frame of the whole hotel.
void BM_HotelFrame(benchmark::State& state) {
    const int roomCount = static_cast<int>(state.range(0));
    // Declared before the preferences and the scene, so it is destroyed after them.
    Engine::MemoryStore store;
    // The same object goes to the room manager and the guest manager below, so both work with one
    // count of free rooms.
    auto available = std::make_shared<Quillon::PPrefInt>(store, "Available", 0);
    auto total = std::make_shared<Quillon::PPrefInt>(store, "Total", 0);
    auto firstRoom = std::make_shared<Quillon::PPrefBool>(store, "FirstRoom", true);
    auto configs = std::make_shared<GameConfigs>();
    // A quarter of a second is 15 frames, short enough to keep groups coming to the desk.
    configs->groupSpawningDelay = 0.25f;
    Scene scene(5);
    Engine::PhysicsWorld::Of(scene);
    auto& nav = scene.AddSystem<Engine::NavMeshSystem>();
    std::vector<RoomController*> rooms;
    CheckInReception* desk = nullptr;
    GuestManager* manager = nullptr;
    {
        auto build = scene.Build();
        GameObject& floor = scene.CreateGameObject("Floor");
        floor.transform().SetPosition(glm::vec3(0, -0.25f, 0));
        floor.AddComponent<Engine::NavWalkableBox>().size = glm::vec3(40, 0.5f, 40);
        GameObject& deskGo = scene.CreateGameObject("Desk");
        desk = &deskGo.AddComponent<CheckInReception>();
        for (int i = 0; i < 5; ++i) {
            GameObject& place = scene.CreateGameObject("Waiting", &deskGo.transform());
            place.transform().SetPosition(glm::vec3(-4 + 2.0f * static_cast<float>(i), 0, 10));
            desk->waitingSlots.emplace_back(&place);
        }
        desk->direction = &scene.CreateGameObject("Direction", &deskGo.transform());
        GameObject& map = scene.CreateGameObject("Map");
        for (int i = 0; i < roomCount; ++i) {
            GameObject& root = scene.CreateGameObject("Room" + std::to_string(i), &map.transform());
            // Nine rooms to a row, 4 m apart, with rows 6 m apart: room 10 stands at (-12, 0,
            // -12). A fourth row would be at z = -24, off the floor that ends at -20, so the
            // layout holds 27 rooms at most.
            root.transform().SetPosition(glm::vec3(-16 + 4.0f * static_cast<float>(i % 9), 0, -6 - 6.0f * static_cast<float>(i / 9)));
            auto& room = root.AddComponent<RoomController>();
            root.AddComponent<ActionInRoomController>();
            GameObject& build2 = scene.CreateGameObject("Build", &root.transform());
            auto& animation = build2.AddComponent<RoomAnimation>();
            animation.entryPoint = &scene.CreateGameObject("Entry", &build2.transform());
            rooms.push_back(&room);
        }
        auto& roomManager = scene.CreateGameObject("RoomManager").AddComponent<RoomManager>();
        // The rooms were all made as children of this object.
        roomManager.map = &map;
        roomManager.normalTotal = total;
        roomManager.normalAvailableAmount = available;
        GameObject& exit = scene.CreateGameObject("GuestManager");
        // The manager's own object stands at the exit, across the floor from the spawning point.
        exit.transform().SetPosition(glm::vec3(16, 0, 12));
        manager = &exit.AddComponent<GuestManager>();
        manager->gameConfigs = configs;
        manager->guestSpawningPoint = &scene.CreateGameObject("Spawn");
        manager->guestSpawningPoint->transform().SetPosition(glm::vec3(-16, 0, 14));
        manager->firstGuestSpawningPoint = manager->guestSpawningPoint;
        manager->normalRoomAvailableAmount = available;
        manager->firstRoomPref = firstRoom;
        // One template for all four kinds, so each group is a couple whichever kind is picked, and
        // the load per group stays the same.
        manager->coupleGroupTemplate = manager->familyGroupTemplate = manager->partyGroupTemplate =
            manager->vipGroupTemplate = Couple();
    }
    // After the build scope has closed and the floor exists, but before rooms open and guests
    // start to walk.
    nav.Bake(scene);
    for (RoomController* room : rooms) room->UnlockRoom();
    // Game time at which the loop below sent each room its latest group; -1 until the first one.
    std::vector<double> enteredAt(rooms.size(), -1);
    long long served = 0;
    for (auto _ : state) {
        const double now = scene.GetTime().GameTimeExact();
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            RoomController& room = *rooms[i];
            if (GuestGroupController* group = room.currentGuestGroupController.Get()) {
                // The two seconds count from leaving the desk, not from arriving: a group sent at
                // 10.0 is moved on in the first frame after 12.0.
                if (now - enteredAt[i] > 2.0) {
                    // The group joins the manager's list before it starts walking. Counting it
                    // once relies on the room no longer holding it afterwards, or the next frame
                    // would come here again.
                    group->JoinList(*manager);
                    group->StartState(group->moveToWaitingPointState);
                    ++served;
                }
            } else if (room.IsAvailable()) {
                // Null when nobody is ready at the desk. Rooms are asked in index order, so the
                // lowest free one is served first.
                if (GuestGroupController* waiting = desk->GetWaitingGuestGroup()) {
                    waiting->JoinList(room);
                    enteredAt[i] = now;
                }
            }
        }
        scene.Step(kFrame);
    }
    // Groups are those present after the last frame, while served is a total that grows with the
    // number of iterations, so compare it only between runs of equal length.
    state.counters["groups"] = static_cast<double>(scene.FindObjectsOfType<GuestGroupController>().size());
    state.counters["served"] = static_cast<double>(served);
}
BENCHMARK(BM_HotelFrame)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
