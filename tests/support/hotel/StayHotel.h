/*
 * Builds a small hotel in a scene that tests advance by hand, one sixtieth of a second at a time.
 * The StayHotel constructor bakes the floor, then places the desk and the exit; OpenRoom builds a
 * room, links its notifications, unlocks it and runs a frame, and MakeGroup creates guests that
 * HandOver passes to a room. Rooms share the hotel's configs, cleaning times and animation
 * records, so changing one of those affects the other rooms too. StayRoom and StayGroup are
 * handles into the scene for assertions, and the free functions read an animator's history to tell
 * which parameters were written, how often and when.
 */
#pragma once
// A small hotel for the stay and cleaning tests: a baked floor, the check-in desk, the exit, rooms
// with their stay and cleaning controllers, money pile, light and progress circle, and guest groups
// whose guests really walk the navigation mesh. The scene connections that the level builder makes
// (stay exit -> mess, mess/cleaned -> the room's clean flag) are made here the same way.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "framework/persistent/PPrefFloat.h"
#include "hotel/ActionInRoomController.h"
#include "hotel/CheckInReception.h"
#include "hotel/CleanRoomController.h"
#include "hotel/CleanerController.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestController.h"
#include "hotel/GuestGroupController.h"
#include "hotel/GuestManager.h"
#include "hotel/RoomAnimation.h"
#include "hotel/RoomController.h"
#include "hotel/RoomLightController.h"
#include "hotel/RoomTriggerSlot.h"
#include "hotel/ScaleAnimator.h"
#include "hotel/SpeakerMusicFXController.h"
#include "idle_arcade/CircleProgressUI.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/NavWalkableBox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/visibility/CanvasGroupVisibility.h"
#include "utils/AnimationConfig.h"

namespace LcTest {

using namespace Lodgecraft;

// Everything of one room that a test looks at.
struct StayRoom {
    // The raw pointers in this struct own nothing. MakeRoom fills them with objects and components
    // that the scene holds, and they stay null in a StayRoom that did not come from it.
    RoomController* room = nullptr;
    RoomLightController* light = nullptr;
    RoomAnimation* animation = nullptr;
    ActionInRoomController* stay = nullptr;
    CleanRoomController* cleaning = nullptr;
    RoomTriggerSlot* slot = nullptr;
    IdleArcade::StuffBundleController* pile = nullptr;
    Engine::Animator* bed = nullptr;
    Engine::Transform* blanket = nullptr;
    Engine::ParticleSystem* loveFX = nullptr;
    Engine::GameObject* darkSpace = nullptr;
    CircleProgressUI* circle = nullptr;
    Quillon::CanvasGroupVisibility* circleFade = nullptr;
    Engine::Image* circleCore = nullptr;
    // Filled phase by phase in the order spraying, sweeping, folding, so stop i of phase p sits at
    // p * stopsPerPhase + i. With three stops a phase, the second sweeping stop (p = 1, i = 1) is
    // index 4. The furniture list is indexed the same way.
    std::vector<ScaleAnimator*> litter;          // one per cleaning stop
    std::vector<Engine::Animator*> furniture;    // one per cleaning stop
    // The two main doubles have a navigation agent, which starts disabled; the numbered ones have
    // none.
    CleanerController* mainClonePlayer = nullptr;
    CleanerController* clonePlayer1 = nullptr;
    CleanerController* clonePlayer2 = nullptr;
    CleanerController* mainCloneStaff = nullptr;
    CleanerController* cloneStaff1 = nullptr;
    CleanerController* cloneStaff2 = nullptr;
    // The same three objects, in the same order, as mainClonePlayer's shadowList.
    std::vector<CleanerController*> playerShadows;
    Engine::GameObject* center = nullptr;
    std::vector<std::string> exits;  // "Couple", "Family", "Party" per exit notification
    // Counted by the subscription made in Connect, as exits is, so both stay empty for a room that
    // was built with MakeRoom alone.
    int enters = 0;
};

// Refs: a group and its guests are destroyed at the exit.
struct GroupMember {
    GuestType role;
    Engine::Ref<GuestController> guest;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::GameObject> marker;  // its place in the formation
};

// Handles to one group, with members in the order of the roles it was made from. The lookups go by
// role, so if a role occurs twice they find the first of the two.
struct StayGroup {
    Engine::Ref<GuestGroupController> group;  // null once the group has left through the exit
    std::vector<GroupMember> members;
    // Null unless one of the roles is Speaker.
    Engine::Ref<SpeakerMusicFXController> speaker;

    // The result points into members, so it must not be kept beyond a change to that vector or the
    // life of this StayGroup. It is null when the group has no such role.
    const GroupMember* Find(GuestType role) const {
        for (const GroupMember& m : members) {
            if (m.role == role) return &m;
        }
        return nullptr;
    }
    // Null has two meanings here: the group never had the role, or the guest has been destroyed
    // since. Use Find to tell them apart, because the member entry outlasts its guest.
    GuestController* Guest(GuestType role) const {
        const GroupMember* m = Find(role);
        return m ? m->guest.Get() : nullptr;
    }
    Engine::Animator* AnimatorOf(GuestType role) const {
        const GroupMember* m = Find(role);
        return m ? m->animator.Get() : nullptr;
    }
};

// The usual guests of each group type. The order matters: MakeGroup places guests by their index
// in this list, so reordering it moves them in the formation.
inline std::vector<GuestType> RolesOf(GuestGroupType type) {
    switch (type) {
        case GuestGroupType::Couple: return {GuestType::Male1, GuestType::Female1};
        case GuestGroupType::Family: return {GuestType::Male1, GuestType::Female1, GuestType::Kid1, GuestType::Kid2};
        case GuestGroupType::Party:
            return {GuestType::Male1, GuestType::Female1, GuestType::Male2, GuestType::Female2,
                    GuestType::Male3, GuestType::Female3, GuestType::Speaker};
    }
    // Reached for a value without a case above. MakeGroup would then create a group without
    // guests.
    return {};
}

// These strings are what StayRoom::exits records and what group object names begin with, so tests
// that compare them depend on the exact spelling.
inline const char* TypeName(GuestGroupType type) {
    switch (type) {
        case GuestGroupType::Couple: return "Couple";
        case GuestGroupType::Family: return "Family";
        case GuestGroupType::Party: return "Party";
    }
    return "?";
}

// How many times a parameter was written (a trigger: set) on an animator, and when it was first.
inline int CountWrites(const Engine::Animator* a, const std::string& parameter) {
    // Entries with value 0 are skipped, so writes of 1, 0, 1 to one parameter count as 2. A count
    // therefore says how often it was set to something other than zero, not how often it was
    // touched.
    int n = 0;
    // A null animator counts as no writes, so the result of AnimatorOf can be passed straight in.
    // A 0 may then also mean that the guest has gone.
    if (!a) return 0;
    for (const auto& r : a->History()) {
        if (r.parameter == parameter && r.value != 0.0f) ++n;
    }
    return n;
}
// Returns the time of the first matching entry in the history, again ignoring writes of 0. The -1
// for a missing animator or write compares as earlier than real game times, so rule it out before
// asserting that one write came before another.
inline double FirstWrite(const Engine::Animator* a, const std::string& parameter) {
    if (a) {
        for (const auto& r : a->History()) {
            if (r.parameter == parameter && r.value != 0.0f) return r.time;
        }
    }
    return -1;
}
// Takes a GroupMember's animator as it is stored; once the Ref is empty the count is 0.
inline int CountWrites(const Engine::Ref<Engine::Animator>& a, const std::string& parameter) {
    return CountWrites(a.Get(), parameter);
}
// The triggers set on an animator, in order.
inline std::vector<std::string> Triggers(const Engine::Animator* a) {
    // A trigger set twice appears twice, so the whole sequence can be compared with an expected
    // list. Parameters of other types are left out even when they were written in between.
    std::vector<std::string> out;
    if (!a) return out;
    for (const auto& r : a->History()) {
        if (r.type == Engine::AnimatorParameterType::Trigger && r.value != 0.0f) out.push_back(r.parameter);
    }
    return out;
}

// Members are constructed in the order they are declared, so store has to stay above the two
// cleaning time prefs, whose initialisers take it.
struct StayHotel {
    static constexpr double kFrame = 1.0 / 60.0;

    // Clips are made once per test program.
    static Engine::ClipSynth& Clips() {
        static Engine::ClipSynth clips;
        return clips;
    }

    Engine::Scene scene{11};
    Engine::MemoryStore store;
    Engine::NavMeshSystem* nav = nullptr;
    std::shared_ptr<GameConfigs> configs = std::make_shared<GameConfigs>();
    // Player and staff times have different defaults, 9 and 6, so a test can tell which of the two
    // a cleaning used. The rooms share these two objects, so a new value set here is seen by the
    // rooms already built.
    std::shared_ptr<Quillon::PPrefFloat> playerCleaningUpTime =
        std::make_shared<Quillon::PPrefFloat>(store, "PlayerCleaningUpTime", 9.0f);
    std::shared_ptr<Quillon::PPrefFloat> staffCleaningUpTime =
        std::make_shared<Quillon::PPrefFloat>(store, "StaffCleaningUpTime", 6.0f);
    std::shared_ptr<Quillon::Utils::AnimationConfig> slideIntoBed = std::make_shared<Quillon::Utils::AnimationConfig>();
    std::shared_ptr<Quillon::Utils::AnimationConfig> litterShow = std::make_shared<Quillon::Utils::AnimationConfig>();
    std::shared_ptr<Quillon::Utils::AnimationConfig> litterHide = std::make_shared<Quillon::Utils::AnimationConfig>();
    CheckInReception* desk = nullptr;
    GuestManager* exit = nullptr;
    // Counts groups of all types together and gives each a distinct name: a couple followed by a
    // party become Couple1 and Party2.
    int groupsMade = 0;
    std::deque<StayRoom> rooms;  // stable addresses: the connections point into them

    // A square floor `floorSize` metres wide, its top at y = 0.
    explicit StayHotel(float floorSize = 40.0f) {
        // The six prices all differ, so the money paid shows which room type and which rate,
        // normal or VIP, was charged.
        configs->normalRoomPrice = 10;
        configs->normalRoomVipPrice = 25;
        configs->familyRoomPrice = 12;
        configs->familyRoomVipPrice = 30;
        configs->partyRoomPrice = 15;
        configs->partyRoomVipPrice = 40;
        // Stays are short but differ by type: 3, 4 and 5 seconds are 180, 240 and 300 frames, well
        // inside StepUntil's default limit of 3600.
        configs->coupleUsingRoomTime = 3.0f;
        configs->familyUsingRoomTime = 4.0f;
        configs->partyUsingRoomTime = 5.0f;
        configs->groupSpawningDelay = 1000.0f;
        // The curve's time axis runs from 0 to 1 and duration stretches it, so this slide is half
        // done after 0.2 s and ends after 0.4 s, or 24 frames. The litter records take 12 frames,
        // and the hiding one runs from 1 down to 0.
        slideIntoBed->curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        slideIntoBed->duration = 0.4f;
        litterShow->curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        litterShow->duration = 0.2f;
        litterHide->curve = Engine::AnimationCurve::Linear(0, 1, 1, 0);
        litterHide->duration = 0.2f;

        scene.AddSystem<Engine::PhysicsWorld>();
        nav = &scene.AddSystem<Engine::NavMeshSystem>();
        {
            auto build = scene.Build();
            auto& floor = scene.CreateGameObject("Floor");
            // The box is centred on its position, so -0.25 plus half of the 0.5 height puts the
            // top at 0. The walkable box and the collider have the same size, which keeps the
            // navigation floor and the physical floor together.
            floor.transform().SetPosition({0, -0.25f, 0});
            floor.AddComponent<Engine::NavWalkableBox>().size = {floorSize, 0.5f, floorSize};
            floor.AddComponent<Engine::BoxCollider>().SetSize({floorSize, 0.5f, floorSize});
        }
        // The floor's build block is closed before the bake reads the scene. This is the one bake,
        // so the desk, the exit and the rooms, all made later, are not part of the mesh.
        nav->Bake(scene);
        {
            auto build = scene.Build();
            auto& deskGo = scene.CreateGameObject("CheckIn");
            // Desk and exit stand 12 m from the centre on both axes, so floorSize must be more
            // than 24 for them to lie on the floor.
            deskGo.transform().SetPosition({12, 0, -12});
            desk = &deskGo.AddComponent<CheckInReception>();
            // Queue places run from the desk along +z, 1.5 m apart: z = -12, -10.5, -9 and -7.5.
            for (int i = 0; i < 4; ++i) {
                auto& slot = scene.CreateGameObject("Queue" + std::to_string(i), &deskGo.transform());
                slot.transform().SetLocalPosition({0, 0, 1.5f * static_cast<float>(i)});
                desk->waitingSlots.emplace_back(&slot);
            }
            auto& exitGo = scene.CreateGameObject("Exit");
            exitGo.transform().SetPosition({-12, 0, -12});
            exit = &exitGo.AddComponent<GuestManager>();
            exit->gameConfigs = configs;
            exit->lastSpawnedTime = 1e9f;  // these tests bring their own groups
        }
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
    double Now() const { return scene.GetTime().GameTimeExact(); }
    // Steps until done() holds after a frame; the frames run, or -1 after `limit`.
    int StepUntil(const std::function<bool()>& done, int limit = 3600) {
        // The condition is tested after a frame and not before the first one, so a condition that
        // already holds still costs one frame and returns 1. The default limit is 60 seconds of
        // game time.
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (done()) return frame;
        }
        return -1;
    }

    static Engine::GameObject& Child(Engine::Scene& s, const std::string& name, Engine::GameObject& parent,
                                     glm::vec3 local = glm::vec3(0), glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        // The position and rotation are relative to the parent, so a mirrored parent mirrors the
        // child too. The default quaternion is the identity, as glm takes w first.
        auto& go = s.CreateGameObject(name, &parent.transform());
        go.transform().SetLocalPositionAndRotation(local, rotation);
        return go;
    }

    // Yaw turns about +y starting from +z: 90 faces +x, -90 faces -x and 180 faces -z. The male
    // side of the bed, at x = -1.5, thus uses 90 to look towards the bed at x = 0.
    static glm::quat Facing(float yawDegrees) { return glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)); }

    static CleanerController& MakeClone(Engine::Scene& s, const std::string& name, Engine::GameObject& parent,
                                        bool withAgent) {
        auto& go = Child(s, name, parent);
        go.AddComponent<Engine::Animator>();
        // The agent starts disabled, so the double does not take part in navigation until
        // something enables it.
        if (withAgent) go.AddComponent<Engine::NavMeshAgent>().SetEnabled(false);
        auto& clone = go.AddComponent<CleanerController>();
        clone.broom = &Child(s, name + "Broom", go);
        clone.aerosol = &Child(s, name + "Aerosol", go);
        auto& dust = Child(s, name + "Dust", go).AddComponent<Engine::ParticleSystem>();
        // Without this the dust would start with the scene, and a test could not tell that from
        // dust started by cleaning. The spray below is treated alike.
        dust.playOnAwake = false;
        clone.dustFX = &dust;
        auto& spray = Child(s, name + "Spray", go).AddComponent<Engine::ParticleSystem>();
        spray.playOnAwake = false;
        clone.sprayFX = &spray;
        return clone;
    }

    // A room at `origin` whose entry point lies 3 m in front of it (-z). Its cleaning has
    // `stopsPerPhase` stops per phase, each with one piece of litter and one furnishing.
    StayRoom& MakeRoom(const std::string& name, RoomType type, glm::vec3 origin, bool mirroredStay = false,
                       int stopsPerPhase = 3) {
        // The entry is added to the deque first and filled in place, because the connections keep
        // its address. Adding further rooms at the end does not move it.
        StayRoom& r = rooms.emplace_back();
        // Held until the function returns, so the room is wired within a single build scope.
        // Components are added before their fields are set, so the wiring has to be finished when
        // the scope closes.
        auto build = scene.Build();
        auto& root = scene.CreateGameObject(name);
        root.transform().SetPosition(origin);
        r.room = &root.AddComponent<RoomController>();
        r.room->type = type;
        r.room->gameConfigs = configs;
        r.light = &root.AddComponent<RoomLightController>();
        r.darkSpace = &Child(scene, name + "Dark", root);
        r.light->darkSpace = r.darkSpace;

        auto& animGo = Child(scene, name + "Build", root);
        r.animation = &animGo.AddComponent<RoomAnimation>();
        r.animation->wallGroup = &Child(scene, name + "Walls", animGo);
        r.animation->floor = &Child(scene, name + "RoomFloor", animGo);
        r.animation->entryPoint = &Child(scene, name + "Entry", animGo, {0, 0, -3});

        // The stay's spots, local to its own object (which may be mirrored).
        auto& stayGo = Child(scene, name + "Stay", root);
        // Flips x for the stay's own children: the male side at local x = -1.5 ends up at +1.5 in
        // the room. The pile, cleaning stops, circle and slot hang from the root and keep their
        // places.
        if (mirroredStay) stayGo.transform().SetLocalScale({-1, 1, 1});
        r.stay = &stayGo.AddComponent<ActionInRoomController>();
        r.stay->gameConfigs = configs;
        r.stay->movePositionWhenSitOnBedCurve = slideIntoBed;
        r.stay->maleDestination = &Child(scene, name + "MaleSide", stayGo, {-1.5f, 0, 1}, Facing(90));
        r.stay->femaleDestination = &Child(scene, name + "FemaleSide", stayGo, {1.5f, 0, 1}, Facing(-90));
        auto& bedGo = Child(scene, name + "Bed", stayGo, {0, 0, 2});
        r.bed = &bedGo.AddComponent<Engine::Animator>();
        r.blanket = &Child(scene, name + "Blanket", bedGo).transform();
        r.stay->bedAnimator = r.bed;
        r.stay->maleLayingPoint = &Child(scene, name + "MaleLaying", stayGo, {-0.5f, 0.5f, 2});
        r.stay->femaleLayingPoint = &Child(scene, name + "FemaleLaying", stayGo, {0.5f, 0.5f, 2});
        r.loveFX = &Child(scene, name + "LoveFX", stayGo, {0, 1, 2}).AddComponent<Engine::ParticleSystem>();
        r.loveFX->playOnAwake = false;
        r.stay->loveFX = r.loveFX;
        r.stay->boyDestination = &Child(scene, name + "BoyToys", stayGo, {-2.5f, 0, -1}, Facing(180));
        r.stay->girlDestination = &Child(scene, name + "GirlToys", stayGo, {2.5f, 0, -1}, Facing(0));
        // Positions and dancers are paired by index, from male1 at x = -2.5 to female3 at x = 2.5.
        // They stand in a row at z = 1.5 facing -z, towards the speaker spot at the stay's origin.
        // Keep both arrays at six entries, as the loop counts to six.
        const float partyX[] = {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f};
        Engine::Ref<Engine::GameObject>* dancers[] = {&r.stay->male1Destination, &r.stay->female1Destination,
                                                      &r.stay->male2Destination, &r.stay->female2Destination,
                                                      &r.stay->male3Destination, &r.stay->female3Destination};
        for (int i = 0; i < 6; ++i) {
            *dancers[i] = &Child(scene, name + "Dance" + std::to_string(i), stayGo, {partyX[i], 0, 1.5f}, Facing(180));
        }
        r.stay->speakerDestination = &Child(scene, name + "SpeakerSpot", stayGo, {0, 0, 0}, Facing(180));

        auto& pileGo = Child(scene, name + "Pile", root, {3, 0, -2});
        r.pile = &pileGo.AddComponent<IdleArcade::StuffBundleController>();
        // The constructor adds no store system to this scene, so the pile is kept out of saving.
        r.pile->isSave = false;
        r.pile->stuffStackTemplate = Engine::Prefab("Stack", [](Engine::Scene& s) -> Engine::GameObject& {
            auto& go = s.CreateGameObject("Stack");
            go.AddComponent<IdleArcade::StuffController>();
            return go;
        });
        IdleArcade::SubBundle grid;
        grid.bundleDirectionObject = &Child(scene, name + "PileGrid", pileGo).transform();
        // Room for 2 x 2 x 10 = 40 stacks.
        grid.size = {2, 2, 10};
        grid.spacing = {0.3f, 0.3f, 0.1f};
        r.pile->subBundleList.push_back(std::move(grid));
        r.stay->moneyBundleController = r.pile;

        // Cleaning.
        auto& cleanGo = Child(scene, name + "Cleaning", root);
        r.cleaning = &cleanGo.AddComponent<CleanRoomController>();
        cleanGo.AddComponent<Engine::AudioSource>();
        r.cleaning->playerCleaningUpTime = playerCleaningUpTime;
        r.cleaning->staffCleaningUpTime = staffCleaningUpTime;
        r.cleaning->cleaningSound = Clips().Get(Engine::ClipSynth::kCleaningLoop);
        r.center = &Child(scene, name + "Center", root, {0, 0, 0.5f});
        r.cleaning->centerPoint = r.center;
        r.cleaning->moveCamDuration = 0.5f;
        r.mainClonePlayer = &MakeClone(scene, name + "PlayerDouble", cleanGo, true);
        r.clonePlayer1 = &MakeClone(scene, name + "PlayerDouble1", cleanGo, false);
        r.clonePlayer2 = &MakeClone(scene, name + "PlayerDouble2", cleanGo, false);
        r.mainCloneStaff = &MakeClone(scene, name + "StaffDouble", cleanGo, true);
        r.cloneStaff1 = &MakeClone(scene, name + "StaffDouble1", cleanGo, false);
        r.cloneStaff2 = &MakeClone(scene, name + "StaffDouble2", cleanGo, false);
        // Trailing copies go both to the main player double and to the test's own list; the staff
        // double gets none.
        for (int k = 0; k < 3; ++k) {
            auto& shadow = MakeClone(scene, name + "PlayerTrail" + std::to_string(k), cleanGo, false);
            r.playerShadows.push_back(&shadow);
            r.mainClonePlayer->shadowList.emplace_back(&shadow);
        }
        r.cleaning->mainClonePlayer = r.mainClonePlayer;
        r.cleaning->clonePlayer1 = r.clonePlayer1;
        r.cleaning->clonePlayer2 = r.clonePlayer2;
        r.cleaning->mainCloneStaff = r.mainCloneStaff;
        r.cleaning->cloneStaff1 = r.cloneStaff1;
        r.cleaning->cloneStaff2 = r.cloneStaff2;
        // The array order fixes the phase number used below in names, positions and the litter and
        // furniture indices: 0 spraying, 1 sweeping, 2 folding.
        std::vector<CleaningSession>* phases[] = {&r.cleaning->sprayingSessionList, &r.cleaning->sweepingSessionList,
                                                  &r.cleaning->foldingSessionList};
        for (int p = 0; p < 3; ++p) {
            for (int i = 0; i < stopsPerPhase; ++i) {
                const std::string id = std::to_string(p) + std::to_string(i);
                // Stops of a phase stand 2 m apart in x, and each phase has its own row in z. Stop
                // 2 of folding (p = 2) is at x = 2, z = 3. A fourth stop would go on to x = 4, so
                // larger counts need a wider clear area around the room.
                const glm::vec3 at{-2.0f + 2.0f * static_cast<float>(i), 0, 1.0f + static_cast<float>(p)};
                CleaningSession session;
                session.cleaningPos = &Child(scene, name + "Stop" + id, root, at, Facing(45.0f * static_cast<float>(i)));
                auto& trash = Child(scene, name + "Litter" + id, root, at).AddComponent<ScaleAnimator>();
                trash.showingAnimationCurve = litterShow;
                trash.hidingAnimationCurve = litterHide;
                r.litter.push_back(&trash);
                // Each piece of litter goes on the controller's list for the whole room and on the
                // list of its own stop, and the furnishing below likewise. Both lists must name
                // the same objects, or a stop would tidy something other than what was messed up.
                r.cleaning->trashes.emplace_back(&trash);
                session.trashes.emplace_back(&trash);
                auto& furnishing = Child(scene, name + "Furnishing" + id, root, at).AddComponent<Engine::Animator>();
                r.furniture.push_back(&furnishing);
                r.cleaning->messyObjects.emplace_back(&furnishing);
                session.messyObjects.emplace_back(&furnishing);
                phases[p]->push_back(std::move(session));
            }
        }

        // The room's progress circle.
        auto& circleGo = Child(scene, name + "Circle", root, {0, 2, 0});
        circleGo.AddComponent<Engine::RectTransform>();
        auto& group = circleGo.AddComponent<Engine::CanvasGroup>();
        auto& container = Child(scene, name + "CircleRing", circleGo);
        auto& containerRect = container.AddComponent<Engine::RectTransform>();
        r.circleCore = &Child(scene, name + "CircleCore", container).AddComponent<Engine::Image>();
        r.circleFade = &circleGo.AddComponent<Quillon::CanvasGroupVisibility>();
        // The fade and the progress image are separate components on the circle: the fade works on
        // the canvas group and the ring's rectangle, the progress on the core image inside that
        // ring.
        r.circleFade->m_CanvasGroup = &group;
        r.circleFade->m_Container = &containerRect;
        r.circleFade->m_AnimationTime = 0.2f;
        r.circle = &circleGo.AddComponent<CircleProgressUI>();
        r.circle->core = r.circleCore;
        r.cleaning->circleProgressUI = r.circle;

        // The slot has no collider here, so walking into it triggers nothing; a test has to call
        // the slot itself.
        auto& slotGo = Child(scene, name + "Slot", root, {0, 0, 0.5f});
        r.slot = &slotGo.AddComponent<RoomTriggerSlot>();
        r.slot->cleanRoomController = r.cleaning;
        return r;
    }

    // The connections the level builder makes, and counters the tests read.
    void Connect(StayRoom& r) {
        // The callbacks outlive this function, so they copy plain pointers and never refer to the
        // local variables. Connect a room once: a second call would count each entry and exit
        // twice and start the mess twice.
        RoomController* room = r.room;
        CleanRoomController* cleaning = r.cleaning;
        StayRoom* rp = &r;
        r.stay->OnGuestGroupEnterRoom.Subscribe([rp](GuestGroupType) { ++rp->enters; });
        r.stay->OnGuestGroupExitRoom.Subscribe([rp, cleaning](GuestGroupType type) {
            // The exit is recorded before the mess starts, so it is already in the list when the
            // cleaning controller reacts.
            rp->exits.push_back(TypeName(type));
            cleaning->PlayMessyAnimation(type);
        });
        // Closes the loop that began with the exit: PlayMessyAnimation leads to this notification,
        // which marks the room unclean, and the end of a cleaning marks it clean again through the
        // next one.
        cleaning->OnRoomMessed.Subscribe([room] { room->SetIsClean(false); });
        cleaning->OnRoomCleaned.Subscribe([room] { room->SetIsClean(true); });
    }

    // A room ready for guests: built, connected, unlocked (clean, empty, available) and built up.
    StayRoom& OpenRoom(const std::string& name, RoomType type, glm::vec3 origin, bool mirroredStay = false,
                       int stopsPerPhase = 3) {
        // Subscriptions are made before the room is unlocked, so no notification from the
        // unlocking or the first frame is missed. The final Step advances the whole scene, so
        // groups that already exist move on by a frame as well.
        StayRoom& r = MakeRoom(name, type, origin, mirroredStay, stopsPerPhase);
        Connect(r);
        r.room->UnlockRoom();
        r.light->SetIsUnlockedRoom(true);
        Step();
        return r;
    }

    // A group standing at `at`, with one guest per role (each with its agent, animator and target)
    // and a formation marker per guest. With `start`, a frame runs so that the group has started
    // (joined the queue) when this returns; hand a group over to a room only once it has.
    StayGroup MakeGroup(GuestGroupType type, glm::vec3 at, bool vip = false, std::vector<GuestType> roles = {},
                        bool start = true) {
        // An empty list means the usual guests of the type, so it cannot be used to ask for a
        // group without guests.
        if (roles.empty()) roles = RolesOf(type);
        StayGroup out;
        const std::string name = std::string(TypeName(type)) + std::to_string(++groupsMade);
        {
            // The inner block ends this build scope before the Step below, so the group is fully
            // wired, guests included, when its first frame runs.
            auto build = scene.Build();
            auto& root = scene.CreateGameObject(name);
            root.transform().SetPosition(at);
            // The group is an invisible leader: its guests must not shove it about.
            auto& leader = root.AddComponent<Engine::NavMeshAgent>();
            leader.SetRadius(0.1f);
            leader.SetObstacleAvoidance(false);
            auto& group = root.AddComponent<GuestGroupController>();
            group.type = type;
            group.isVip = vip;
            group.target = &Child(scene, name + "Target", root);
            auto& holder = Child(scene, name + "Guests", root);
            for (std::size_t i = 0; i < roles.size(); ++i) {
                // Guests stand in rows of four behind the leader, 0.6 m apart in x and 0.7 m in z.
                // The division is between integers, so guest 5 is second in the second row: x =
                // 0.6 - 0.9 = -0.3, z = -0.7 - 0.8 = -1.5. The marker gets the same offset, so
                // guests begin on their places.
                const glm::vec3 offset{0.6f * static_cast<float>(i % 4) - 0.9f, 0, -0.7f * static_cast<float>(i / 4) - 0.8f};
                GroupMember m;
                m.role = roles[i];
                auto& marker = Child(scene, name + "Place" + std::to_string(i), root, offset);
                m.marker = &marker;
                auto& guestGo = Child(scene, name + "Guest" + std::to_string(i), holder, offset);
                // With a radius of 0.2 m, neighbours 0.6 m apart leave a gap of 0.2 m and do not
                // start out overlapping.
                guestGo.AddComponent<Engine::NavMeshAgent>().SetRadius(0.2f);
                m.animator = &guestGo.AddComponent<Engine::Animator>();
                auto& guest = guestGo.AddComponent<GuestController>();
                m.guest = &guest;
                guest.target = &Child(scene, name + "GuestTarget" + std::to_string(i), guestGo);
                // The speaker is an ordinary member with an agent and an animator like the others;
                // the music parts are added on top of that.
                if (roles[i] == GuestType::Speaker) {
                    auto& speaker = guestGo.AddComponent<SpeakerMusicFXController>();
                    out.speaker = &speaker;
                    auto& notes = Child(scene, name + "Notes", guestGo).AddComponent<Engine::ParticleSystem>();
                    notes.playOnAwake = false;
                    speaker.musicFX = &notes;
                    guestGo.AddComponent<Engine::AudioSource>();
                    speaker.musicSound = Clips().Get(Engine::ClipSynth::kPartyMusic);
                }
                // The controller's list is filled in the same order as out.members, so index i
                // means the same guest in both.
                GuestGroupController::GuestInfo info;
                info.type = roles[i];
                info.guestController = &guest;
                info.positionInGroup = &marker;
                group.guestInfos.push_back(info);
                out.members.push_back(m);
            }
            out.group = &group;
        }
        if (start) Step();  // Start: the group joins the queue
        return out;
    }

    // The leader hands the group to the room, as a following line does at the room's entry point.
    void HandOver(StayGroup& g, StayRoom& r) { g.group->JoinList(*r.room); }
};

}  // namespace LcTest
