#pragma once
// Small hotel scenes for the hotel and slot tests: a baked floor, a store, physics, and builders of
// guest groups, the check-in desk, rooms and the player's interaction driver.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "characters/FollowingLineController.h"
#include "characters/FollowingPointController.h"
#include "characters/VirtualJoyStick.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "characters/IGuestGroupList.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/ActionInRoomController.h"
#include "hotel/CheckInReception.h"
#include "hotel/CleanRoomController.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestController.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestManager.h"
#include "hotel/GuestTriggerSlot.h"
#include "hotel/RoomAnimation.h"
#include "hotel/RoomController.h"
#include "hotel/RoomLightController.h"
#include "hotel/RoomManager.h"
#include "hotel/RoomTriggerSlot.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/AnimationCurve.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/NavWalkableBox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/StoreCommitSystem.h"
#include "utils/AnimationConfig.h"

namespace HotelTestKit {

using Engine::GameObject;
using Engine::Prefab;
using Engine::Scene;

constexpr double kFrame = 1.0 / 60.0;

inline float Horizontal(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A scale animation record whose curve runs linearly from `from` to `to` over `duration` seconds.
inline std::shared_ptr<const Quillon::Utils::AnimationConfig> Linear(float duration, float from = 0, float to = 1) {
    auto config = std::make_shared<Quillon::Utils::AnimationConfig>();
    config->curve = Engine::AnimationCurve::Linear(0, from, 1, to);
    config->duration = duration;
    return config;
}

// The shared value assets of one game, all on one store.
struct Values {
    explicit Values(Engine::KeyValueStore& store)
        : money(std::make_shared<Quillon::PPrefInt>(store, "Money", 0)),
          normalTotal(std::make_shared<Quillon::PPrefInt>(store, "NormalRoomTotal", 0)),
          familyTotal(std::make_shared<Quillon::PPrefInt>(store, "FamilyRoomTotal", 0)),
          partyTotal(std::make_shared<Quillon::PPrefInt>(store, "PartyRoomTotal", 0)),
          normalAvailable(std::make_shared<Quillon::PPrefInt>(store, "NormalRoomAvailable", 0)),
          familyAvailable(std::make_shared<Quillon::PPrefInt>(store, "FamilyRoomAvailable", 0)),
          partyAvailable(std::make_shared<Quillon::PPrefInt>(store, "PartyRoomAvailable", 0)),
          playerCapability(std::make_shared<Quillon::PPrefInt>(store, "PlayerCapability", 2)),
          firstRoom(std::make_shared<Quillon::PPrefBool>(store, "FirstRoom", false)),
          leadingDuration(std::make_shared<Quillon::PPrefFloat>(store, "LeadingProgressDuration", 0.5f)) {}

    std::shared_ptr<Quillon::PPrefInt> money, normalTotal, familyTotal, partyTotal;
    std::shared_ptr<Quillon::PPrefInt> normalAvailable, familyAvailable, partyAvailable, playerCapability;
    std::shared_ptr<Quillon::PPrefBool> firstRoom;
    std::shared_ptr<Quillon::PPrefFloat> leadingDuration;
};

inline std::shared_ptr<Lodgecraft::GameConfigs> Configs() {
    auto c = std::make_shared<Lodgecraft::GameConfigs>();
    c->normalRoomUnlockingPrice = 100;
    c->familyRoomUnlockingPrice = 200;
    c->partyRoomUnlockingPrice = 300;
    c->hotelZoneUnlockingPrice = 500;
    c->normalRoomPrice = 10;
    c->normalRoomVipPrice = 25;
    c->familyRoomPrice = 12;
    c->familyRoomVipPrice = 30;
    c->partyRoomPrice = 15;
    c->partyRoomVipPrice = 40;
    c->coupleUsingRoomTime = 2;
    c->familyUsingRoomTime = 2;
    c->partyUsingRoomTime = 2;
    c->vipFrequency = 0;
    c->groupSpawningDelay = 0.5f;
    return c;
}

// A scene with a store, physics and a 40 x 40 m navigation floor whose top is at y = 0. Call Bake()
// once the level's static parts exist; agents made later join the mesh where they stand.
struct World {
    explicit World(Engine::KeyValueStore& store, std::uint32_t seed = 7) : scene(std::make_unique<Scene>(seed)) {
        scene->AddSystem<Engine::StoreCommitSystem>(store);
        Engine::PhysicsWorld::Of(*scene);
        nav = &scene->AddSystem<Engine::NavMeshSystem>();
        GameObject& floor = scene->CreateGameObject("Floor");
        floor.transform().SetPosition(glm::vec3(0, -0.25f, 0));
        floor.AddComponent<Engine::NavWalkableBox>().size = glm::vec3(40, 0.5f, 40);
    }
    void Bake() { nav->Bake(*scene); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene->Step(kFrame);
    }
    void StepFor(double seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }
    // Steps until `done` holds after a frame; returns the frames run, or -1.
    int StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            scene->Step(kFrame);
            if (done()) return frame;
        }
        return -1;
    }

    std::unique_ptr<Scene> scene;
    Engine::NavMeshSystem* nav = nullptr;
};

// What a group template is made of.
struct GroupRecipe {
    std::string name = "Couple";
    Lodgecraft::GuestGroupType type = Lodgecraft::GuestGroupType::Couple;
    std::vector<Lodgecraft::GuestType> roles{Lodgecraft::GuestType::Male1, Lodgecraft::GuestType::Female1};
    bool vip = false;
    bool walking = true;  // whether the group has a navigation agent; without one it stays put
};

// A group template: the group object (agent, controller, target, pick-up slot with a trigger) with
// one formation marker per member, and the members under a "Guests" holder.
inline Prefab GroupTemplate(GroupRecipe recipe) {
    return Prefab(recipe.name, [recipe](Scene& s) -> GameObject& {
        GameObject& group = s.CreateGameObject(recipe.name);
        if (recipe.walking) group.AddComponent<Engine::NavMeshAgent>();
        auto& controller = group.AddComponent<Lodgecraft::GuestGroupController>();
        controller.type = recipe.type;
        controller.isVip = recipe.vip;
        controller.target = &s.CreateGameObject("Target", &group.transform());
        GameObject& pickUp = s.CreateGameObject("PickUp", &group.transform());
        pickUp.AddComponent<GuestTriggerSlot>().guestGroupController = &controller;
        auto& box = pickUp.AddComponent<Engine::BoxCollider>();
        box.SetSize(glm::vec3(1, 1, 1));
        box.SetIsTrigger(true);
        GameObject& holder = s.CreateGameObject("Guests", &group.transform());
        for (std::size_t i = 0; i < recipe.roles.size(); ++i) {
            GameObject& place = s.CreateGameObject("Place" + std::to_string(i), &group.transform());
            place.transform().SetLocalPosition(glm::vec3(0.5f * static_cast<float>(i), 0, -0.5f));
            GameObject& member = s.CreateGameObject("Guest" + std::to_string(i), &holder.transform());
            auto& guest = member.AddComponent<Lodgecraft::GuestController>();
            guest.target = &s.CreateGameObject("Target", &member.transform());
            controller.guestInfos.push_back({recipe.roles[i], &guest, &place});
        }
        return group;
    });
}

inline const std::vector<Lodgecraft::GuestType>& PartyRoles() {
    using Lodgecraft::GuestType;
    static const std::vector<GuestType> roles{GuestType::Male1, GuestType::Female1, GuestType::Male2, GuestType::Female2,
                                              GuestType::Male3, GuestType::Female3, GuestType::Speaker};
    return roles;
}

// The check-in desk with `positions` queue places from `front` along `step`, groups facing -z.
inline Lodgecraft::CheckInReception& AddDesk(Scene& s, int positions, glm::vec3 front = {0, 0, 6},
                                             glm::vec3 step = {0, 0, 1.5f}) {
    GameObject& go = s.CreateGameObject("CheckInReception");
    auto& desk = go.AddComponent<Lodgecraft::CheckInReception>();
    for (int i = 0; i < positions; ++i) {
        GameObject& place = s.CreateGameObject("Waiting" + std::to_string(i), &go.transform());
        place.transform().SetPosition(front + step * static_cast<float>(i));
        desk.waitingSlots.emplace_back(&place);
    }
    GameObject& direction = s.CreateGameObject("Direction", &go.transform());
    direction.transform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    desk.direction = &direction;
    return desk;
}

// A list that only holds groups: stands for a leader's line in tests of the queue.
class HoldingList : public Engine::Component, public Lodgecraft::IGuestGroupList {
public:
    std::vector<Engine::Ref<Lodgecraft::GuestGroupController>> guests;
    void AddGuest(Lodgecraft::GuestGroupController& guest) override { guests.emplace_back(&guest); }
    void RemoveGuest(Lodgecraft::GuestGroupController& guest) override {
        guests.erase(std::remove(guests.begin(), guests.end(), &guest), guests.end());
    }
    bool WantsFrameCalls() const override { return false; }
};

inline Prefab BanknoteTemplate() {
    return Prefab("Banknotes", [](Scene& s) -> GameObject& {
        GameObject& go = s.CreateGameObject("Banknotes");
        go.AddComponent<IdleArcade::StuffController>();
        return go;
    });
}

// A money pile on `go` with one 4 x 4 x 10 grid (160 stacks); not saved unless asked.
inline IdleArcade::StuffBundleController& AddPile(GameObject& go, bool isSave = false) {
    auto& pile = go.AddComponent<IdleArcade::StuffBundleController>();
    pile.stuffStackTemplate = BanknoteTemplate();
    pile.isSave = isSave;
    IdleArcade::StuffBundleController::SubBundle grid;
    grid.bundleDirectionObject = &go.transform();
    grid.size = glm::ivec3(4, 4, 10);
    grid.spacing = glm::vec3(0.4f, 0.6f, 0.1f);
    pile.subBundleList.push_back(grid);
    return pile;
}

// A room of one type under `parent`: controller, light with its dark overlay, build-up animation
// with walls, floor, two pieces of furniture and an entry point, a stay and a cleaning controller,
// a room slot with a trigger, and the room's unlockable slot. Animation records default to 0.1 s.
struct RoomParts {
    Lodgecraft::RoomController* room = nullptr;
    Lodgecraft::RoomLightController* light = nullptr;
    Lodgecraft::RoomAnimation* animation = nullptr;
    Lodgecraft::CleanRoomController* cleaner = nullptr;
    Lodgecraft::RoomTriggerSlot* roomSlot = nullptr;
    IdleArcade::UnlockableSlot* unlockSlot = nullptr;
    GameObject* darkSpace = nullptr;
};

inline RoomParts AddRoom(Scene& s, Engine::Transform* parent, const std::string& name, Lodgecraft::RoomType type,
                         std::shared_ptr<const Lodgecraft::GameConfigs> configs, glm::vec3 position = {0, 0, -6}) {
    RoomParts parts;
    GameObject& root = s.CreateGameObject(name, parent);
    root.transform().SetPosition(position);
    parts.room = &root.AddComponent<Lodgecraft::RoomController>();
    parts.room->type = type;
    parts.room->gameConfigs = configs;
    parts.light = &root.AddComponent<Lodgecraft::RoomLightController>();
    parts.darkSpace = &s.CreateGameObject("DarkSpace", &root.transform());
    parts.light->darkSpace = parts.darkSpace;

    GameObject& build = s.CreateGameObject("Build", &root.transform());
    parts.animation = &build.AddComponent<Lodgecraft::RoomAnimation>();
    parts.animation->wallGroup = &s.CreateGameObject("Walls", &build.transform());
    parts.animation->floor = &s.CreateGameObject("Floor", &build.transform());
    for (int i = 0; i < 2; ++i) parts.animation->stuffs.emplace_back(&s.CreateGameObject("Stuff" + std::to_string(i), &build.transform()));
    GameObject& entry = s.CreateGameObject("EntryPoint", &build.transform());
    entry.transform().SetLocalPosition(glm::vec3(0, 0, 2));
    auto& entryBox = entry.AddComponent<Engine::BoxCollider>();
    entryBox.SetIsTrigger(true);
    parts.animation->entryPoint = &entry;
    for (auto* config : {&parts.animation->wallAnimationConfig, &parts.animation->floorAnimationConfig,
                         &parts.animation->stuffAnimationConfig, &parts.animation->hideStuffAnimationConfig}) {
        *config = Linear(0.1f);
    }

    root.AddComponent<Lodgecraft::ActionInRoomController>().gameConfigs = configs;
    GameObject& cleaning = s.CreateGameObject("Cleaning", &root.transform());
    parts.cleaner = &cleaning.AddComponent<Lodgecraft::CleanRoomController>();
    // A cleaning takes its time, as in a real room: one stop per phase and the cleaning times.
    if (auto* commit = s.GetSystem<Engine::StoreCommitSystem>()) {
        parts.cleaner->playerCleaningUpTime = std::make_shared<Quillon::PPrefFloat>(commit->Store(), "PlayerCleaningUpTime", 9.0f);
        parts.cleaner->staffCleaningUpTime = std::make_shared<Quillon::PPrefFloat>(commit->Store(), "StaffCleaningUpTime", 9.0f);
    }
    for (auto* phase : {&parts.cleaner->sprayingSessionList, &parts.cleaner->sweepingSessionList,
                        &parts.cleaner->foldingSessionList}) {
        Lodgecraft::CleaningSession stop;
        stop.cleaningPos = &s.CreateGameObject("CleaningStop", &cleaning.transform());
        phase->push_back(stop);
    }

    GameObject& slot = s.CreateGameObject(name + "Slot", &root.transform());
    parts.roomSlot = &slot.AddComponent<Lodgecraft::RoomTriggerSlot>();
    parts.roomSlot->cleanRoomController = parts.cleaner;
    auto& slotBox = slot.AddComponent<Engine::BoxCollider>();
    slotBox.SetSize(glm::vec3(3, 2, 3));
    slotBox.SetIsTrigger(true);

    GameObject& unlock = s.CreateGameObject(name + "_UnlockableSlot", &root.transform());
    unlock.transform().SetLocalPosition(glm::vec3(0, 0, 4));
    parts.unlockSlot = &unlock.AddComponent<IdleArcade::UnlockableSlot>();
    parts.unlockSlot->moneyIcon = &s.CreateGameObject("MoneyIcon", &unlock.transform());
    parts.unlockSlot->container = &s.CreateGameObject("Container", &unlock.transform());
    parts.unlockSlot->centerGroup = &s.CreateGameObject("CenterGroup", &unlock.transform());
    auto& unlockBox = unlock.AddComponent<Engine::BoxCollider>();
    unlockBox.SetSize(glm::vec3(2, 2, 2));
    unlockBox.SetIsTrigger(true);
    return parts;
}

// The scene connection a room's slot has: paid off and hidden, the room unlocks and builds up.
inline void ConnectUnlock(RoomParts& parts) {
    Lodgecraft::RoomController* room = parts.room;
    Lodgecraft::RoomAnimation* animation = parts.animation;
    parts.unlockSlot->OnHidingCanvasDone.Subscribe([room, animation] {
        room->UnlockRoom();
        animation->PlayAnimation();
    });
}

// The scene connections of a room's stay and cleaning: the group leaving makes the room messy, and
// the cleaning controller's notifications set the room's clean flag.
inline void ConnectCleaning(RoomParts& parts) {
    Lodgecraft::RoomController* room = parts.room;
    Lodgecraft::CleanRoomController* cleaner = parts.cleaner;
    if (auto* stay = room->actionInRoomController.Get()) {
        stay->OnGuestGroupExitRoom.Subscribe([cleaner](Lodgecraft::GuestGroupType type) { cleaner->PlayMessyAnimation(type); });
    }
    cleaner->OnRoomMessed.Subscribe([room] { room->SetIsClean(false); });
    cleaner->OnRoomCleaned.Subscribe([room] { room->SetIsClean(true); });
}

// The player's steering: a joystick that records the scene's input (pointer, keys, stick) into a
// shared record, for the slot activator to read whether the player walks or stands.
inline std::shared_ptr<VirtualJoyStickSharedData> AddSteering(Scene& s) {
    auto data = std::make_shared<VirtualJoyStickSharedData>();
    auto build = s.Build();
    s.CreateGameObject("Joystick").AddComponent<VirtualJoyStick>().data = data;
    return data;
}

}  // namespace HotelTestKit
