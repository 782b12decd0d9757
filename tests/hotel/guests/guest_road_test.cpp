// The road of one guest group through a small hotel, walking the navigation mesh: spawned when a room
// is available, queued at the desk, taken by the player, handed to the room, sent to the exit and
// removed there, while the room goes from available to occupied to messy.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "idle_arcade/TriggerSlotActivator.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "support/hotel/HotelTestKit.h"

using namespace HotelTestKit;
using namespace Lodgecraft;

TEST(GuestRoad, AGroupGoesFromTheSpawnPointThroughTheQueueAndARoomToTheExit) {
    Engine::LogCapture log;
    Engine::MemoryStore store;
    Values values(store);
    values.playerCapability->Set(1);
    values.leadingDuration->Set(0.3f);
    auto configs = Configs();
    World world(store);
    Scene& s = *world.scene;
    auto script = std::make_unique<Engine::ScriptedInputSource>();
    Engine::ScriptedInputSource* input = script.get();
    s.AddSystem<Engine::Input>(std::move(script));

    CheckInReception* desk = nullptr;
    GuestManager* manager = nullptr;
    RoomParts room;
    GameObject* player = nullptr;
    FollowingLineController* line = nullptr;
    {
        auto build = s.Build();
        desk = &AddDesk(s, 2, {0, 0, 6}, {2, 0, 0});
        GameObject& map = s.CreateGameObject("Map");
        room = AddRoom(s, &map.transform(), "Room", RoomType::Normal, configs, {0, 0, -8});
        auto& rooms = s.CreateGameObject("RoomManager").AddComponent<RoomManager>();
        rooms.map = &map;
        rooms.normalTotal = values.normalTotal;
        rooms.normalAvailableAmount = values.normalAvailable;

        GameObject& exit = s.CreateGameObject("GuestManager");
        exit.transform().SetPosition(glm::vec3(14, 0, 0));
        manager = &exit.AddComponent<GuestManager>();
        manager->gameConfigs = configs;
        manager->guestSpawningPoint = &s.CreateGameObject("SpawnPoint");
        manager->firstGuestSpawningPoint = &s.CreateGameObject("FirstSpawnPoint");
        manager->firstGuestSpawningPoint->transform().SetPosition(glm::vec3(-10, 0, 8));
        manager->normalRoomAvailableAmount = values.normalAvailable;
        manager->familyRoomAvailableAmount = values.familyAvailable;
        manager->partyRoomAvailableAmount = values.partyAvailable;
        manager->firstRoomPref = values.firstRoom;
        for (Prefab* t : {&manager->coupleGroupTemplate, &manager->familyGroupTemplate, &manager->partyGroupTemplate,
                          &manager->vipGroupTemplate}) {
            *t = GroupTemplate({"Couple", GuestGroupType::Couple});
        }

        player = &s.CreateGameObject("Player");
        player->transform().SetPosition(glm::vec3(8, 0, 0));
        auto& body = player->AddComponent<Engine::Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        auto& sphere = player->AddComponent<Engine::SphereCollider>();
        sphere.SetRadius(0.4f);
        sphere.SetIsTrigger(true);
        line = &player->AddComponent<FollowingLineController>();
        line->capability = values.playerCapability;
        line->pointTemplate = Prefab("Point", [](Scene& scene) -> GameObject& {
            GameObject& point = scene.CreateGameObject("Point");
            point.AddComponent<FollowingPointController>();
            return point;
        });
        auto& activator = player->AddComponent<TriggerSlotActivator>();
        activator.moneyStorage = values.money;
        activator.leadingProgressDuration = values.leadingDuration;
        activator.joystick = AddSteering(s);
    }
    ConnectCleaning(room);
    world.Bake();

    // No room yet: nobody comes.
    world.StepFor(2.0);
    EXPECT_TRUE(s.FindObjectsOfType<GuestGroupController>().empty());

    room.room->UnlockRoom();
    ASSERT_GT(world.StepUntil([&] { return desk->OccupiedCount() == 1; }, 120), 0);
    GuestGroupController* group = desk->waitingGuests[0].Get();
    Engine::Ref<GuestGroupController> ref = group;
    ASSERT_GT(world.StepUntil([&] { return group->IsSameState(group->waitingInLineState); }, 60 * 10), 0);
    EXPECT_LT(Horizontal(group->transform().Position(), desk->waitingSlots[0]->transform().Position()), 0.4f);
    world.StepFor(1.0);
    EXPECT_EQ(s.FindObjectsOfType<GuestGroupController>().size(), 1u);  // one available room, one group

    // The player stands on the pick-up spot, then steers to the room with the group in tow.
    player->transform().SetPosition(group->transform().Position());
    ASSERT_GT(world.StepUntil([&] { return group->IsSameState(group->trackingObjectState); }, 60), 0);
    input->Press(s.GetTime().UnscaledTimeExact() + 0.01, {100, 100});
    const glm::vec3 roomSlot = room.roomSlot->transform().Position();
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 p = player->transform().Position();
        const glm::vec3 to = roomSlot - p;
        const float step = 5.0f * static_cast<float>(kFrame);
        player->transform().SetPosition(glm::length(to) <= step ? roomSlot : p + glm::normalize(to) * step);
        world.Step();
        if (room.room->currentGuestGroupController) break;
    }
    ASSERT_EQ(room.room->currentGuestGroupController.Get(), group);
    EXPECT_EQ(s.FindObjectsOfType<GuestGroupController>().size(), 2u);
    EXPECT_GT(glm::length(group->transform().Position() - desk->waitingSlots[0]->transform().Position()), 3.0f);  // it followed
    EXPECT_TRUE(group->IsSameState(group->actionInRoomState));
    EXPECT_FALSE(room.room->IsAvailable());
    EXPECT_EQ(values.normalAvailable->Get(), 0);

    // The end of the stay: the group leaves for the exit and the room becomes messy.
    int availableChanges = 0;
    room.room->OnAvailableStateChanged.Subscribe([&](bool, RoomType) { ++availableChanges; });
    room.room->actionInRoomController->OnGuestGroupExitRoom.Invoke(group->Type());
    group->JoinList(*manager);
    group->StartState(group->moveToWaitingPointState);
    EXPECT_EQ(availableChanges, 0);  // never free for an instant
    EXPECT_TRUE(room.room->IsEmpty());
    EXPECT_FALSE(room.room->IsClean());
    ASSERT_GT(world.StepUntil([&] { return !ref; }, 60 * 15), 0);
    EXPECT_TRUE(manager->guestGroupControllers.empty());
    // No available room: no further group.
    EXPECT_EQ(values.normalAvailable->Get(), 0);
    EXPECT_FALSE(room.room->IsAvailable());
    world.StepFor(1.0);
    // The one that came while the first was led (the queue was empty, the room still free) waits on.
    ASSERT_EQ(s.FindObjectsOfType<GuestGroupController>().size(), 1u);
    EXPECT_EQ(desk->OccupiedCount(), 1);
    for (const auto& line : log.Lines()) {
        if (line.level != Engine::LogLevel::Info) ADD_FAILURE() << line.message;
    }
}
