#include "content/IntroductionPrefab.h"

#include "camera_flow/CamManager.h"
#include "camera_flow/GameFlowLevel1.h"
#include "characters/GuidePathRenderer.h"
#include "content/ArrivalFlight.h"
#include "content/ContentAssets.h"
#include "content/EconomyPrefabs.h"
#include "content/GameValues.h"
#include "idle_arcade/FloatingTextGenerator.h"
#include "content/HotelLevelController.h"
#include "content/PrefabKit.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/LineRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreCommitSystem.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "upgrades/UpgradeMenuBuilder.h"
#include "upgrades/UpgradeStaffTriggerSlot.h"

namespace Lodgecraft::Content {
namespace {

using Engine::GameObject;
using Engine::Scene;
using Engine::Transform;

// Seen from above and behind, as the game is played: far enough back that the player sees the
// rooms on either side and the corridor ahead (about two rooms across an upright phone).
constexpr glm::vec3 kCameraOffset{0, 21, -13.5f};
constexpr float kFieldOfView = 46;

Engine::VirtualCamera& MakeCamera(Scene& s, Transform& parent, const std::string& name, Transform& target, int priority) {
    auto& cam = PrefabKit::Child(s, parent, name).AddComponent<Engine::VirtualCamera>();
    cam.follow = &target;
    cam.lookAt = &target;
    cam.followOffset = kCameraOffset;
    cam.fieldOfView = kFieldOfView;
    cam.SetPriority(priority);
    return cam;
}

void BuildCameras(Scene& s, Transform& root, HotelLevelController& level) {
    // The brains and virtual cameras are moved once a frame after every LateUpdate.
    Engine::CameraSystem::Of(s);
    GameObject& rig = PrefabKit::Child(s, root, "Cameras");
    GameObject& main = PrefabKit::Child(s, rig.transform(), "Main Camera");
    main.SetTag("MainCamera");
    main.AddComponent<Engine::Camera>().fieldOfView = kFieldOfView;
    main.AddComponent<Engine::CameraBrain>();
    Engine::VirtualCamera& playerCam = MakeCamera(s, rig.transform(), "PlayerCam", level.player.body->transform(), 20);
    GameObject& focus = PrefabKit::Child(s, rig.transform(), "FreeCamFocus", level.player.body->transform().Position());
    Engine::VirtualCamera& freeCam = MakeCamera(s, rig.transform(), "FreeCam", focus.transform(), 0);
    auto& manager = PrefabKit::Child(s, rig.transform(), "CamManager").AddComponent<CamManager>();
    manager.playerCam = &playerCam;
    manager.freeCam = &freeCam;
    manager.freeCamFocusPoint = &focus;
    level.camManager = &manager;
}

Lodgecraft::GuidePathRenderer& BuildGuidePath(Scene& s, Transform& root) {
    GameObject& guide = PrefabKit::Child(s, root, "GuidePath");
    auto& path = guide.AddComponent<Lodgecraft::GuidePathRenderer>();
    path.start = &PrefabKit::Child(s, guide.transform(), "Start");
    path.target = &PrefabKit::Child(s, guide.transform(), "Target");
    auto& line = PrefabKit::Child(s, guide.transform(), "Line").AddComponent<Engine::LineRenderer>();
    line.SetWidth(0.35f);
    line.SetColor({1.0f, 0.85f, 0.2f, 0.9f});
    path.lineRenderer = &line;
    return path;
}

void BuildMenu(Scene& s, Transform& root, HotelLevelController& level) {
    GameObject& ui = PrefabKit::Child(s, root, "Canvas");
    ui.AddComponent<Engine::RectTransform>();
    auto& canvas = ui.AddComponent<Engine::Canvas>();
    canvas.SetRenderMode(Engine::CanvasRenderMode::ScreenSpaceOverlay);
    canvas.SetScaleMode(Engine::CanvasScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution({1280, 720});
    canvas.SetMatchWidthOrHeight(0);  // the window fits across a phone held upright too
    level.canvas = &canvas;
    // Below the menu, so that an open menu covers the texts.
    level.floatingTexts = &EconomyPrefabs::FloatingTexts(s, ui.transform());

    const GameValues& v = *level.values;
    UpgradeMenuBuilder::Values values;
    values.money = v.money;
    values.isBlockInputPlayer = v.isBlockInputPlayer;
    values.gameConfigs = level.assets->configs;
    values.playerCapability = v.playerCapability;
    values.playerCapabilityLevel = v.playerCapabilityLevel;
    values.playerCleaningUpTime = v.playerCleaningUpTime;
    values.playerCleaningUpTimeLevel = v.playerCleaningUpTimeLevel;
    values.staffCapability = v.staffCapability;
    values.staffCapabilityLevel = v.staffCapabilityLevel;
    values.staffCleanupTime = v.staffCleaningUpTime;
    values.staffCleanupTimeLevel = v.staffCleaningUpTimeLevel;
    values.hiredStaff = v.hiredStaff;
    level.menu = UpgradeMenuBuilder::Build(s, ui.transform(), values);
}

void BuildDeskSpot(Scene& s, HotelLevelController& level, GameObject& upgradeDesk) {
    // The spot lies before the counter, where the player stands to be served.
    GameObject& spot = PrefabKit::Child(s, upgradeDesk.transform(), "UpgradeSpot", {0, 0, -0.7f});
    PrefabKit::TriggerBox(spot, {1.4f, 1.0f, 1.4f});
    PrefabKit::Shape(spot, Engine::ShapeType::Cylinder, {1.4f, 0.04f, 1.4f}, {0, 0.02f, 0}, PrefabKit::kSlot);
    auto& slot = spot.AddComponent<Lodgecraft::UpgradeStaffTriggerSlot>();
    slot.upgradeMenu = level.menu.menu;
    level.upgradeDesk = &upgradeDesk;
    level.upgradeDeskSlot = &slot;
}

// The slot's price was paid off in an earlier game: its stored remainder is nothing.
bool BoughtBefore(Scene& s, const std::string& slotSaveName) {
    auto* commit = s.GetSystem<Engine::StoreCommitSystem>();
    return commit && !slotSaveName.empty() && commit->Store().GetInt(slotSaveName, 1) <= 0;
}

void BuildFlow(Scene& s, Transform& root, HotelLevelController& level, Lodgecraft::GuidePathRenderer& path) {
    const GameValues& v = *level.values;
    auto& flow = PrefabKit::Child(s, root, "GameFlowLevel1").AddComponent<GameFlowLevel1>();
    flow.isBlockPlayerControl = v.isBlockInputPlayer;
    flow.gameConfigs = level.assets->configs;
    flow.normalRoomTotal = v.normalTotal;
    flow.familyRoomTotal = v.familyTotal;
    flow.partyRoomTotal = v.partyTotal;
    flow.firstZonePref = v.firstZone;
    flow.firstRoomPref = v.firstRoom;
    flow.upgradeDeskPref = v.upgradeDesk;
    flow.reception = level.desk;
    flow.upgradeDesk = level.upgradeDesk;
    flow.scaleUpgradeStoreAnimation = PrefabKit::Ease(0.6f, 0, 1);
    flow.guidePathRenderer = &path;
    if (level.player.activator) flow.player = level.player.activator->player;
    // The first room of an open zone is the one to buy; the other unlock spots of the open zones
    // appear once it is bought. (Rooms of closed zones come with their zone.)
    const LevelLayout& plan = level.assets->level;
    for (std::size_t i = 0; i < level.rooms.size() && i < plan.rooms.size(); ++i) {
        const auto zone = static_cast<std::size_t>(plan.rooms[i].zoneIndex);
        if (zone >= plan.zones.size() || !plan.zones[zone].open || !level.rooms[i].unlockSlot) continue;
        if (!flow.firstRoom) {
            flow.firstRoom = level.rooms[i].unlockSlot;
        } else if (!BoughtBefore(s, level.rooms[i].unlockSlot->gameObject().Name())) {
            // A room bought in an earlier game is simply there (hiding it would hold its unlock).
            flow.roomsToShow.emplace_back(&level.rooms[i].unlockSlot->gameObject());
        }
    }
    level.flow = &flow;
}

// A hotel reached from another: no guided introduction, the desk stands from the start, and the
// camera flies once over the new hotel.
void BuildArrival(Scene& s, Transform& root, HotelLevelController& level, const ArrivalLayout& plan) {
    auto& arrival = PrefabKit::Child(s, root, "Arrival").AddComponent<ArrivalFlight>();
    for (const glm::vec2 p : plan.flyOver) arrival.flyOver.push_back(PrefabKit::At(p));
    arrival.secondsPerPoint = plan.secondsPerPoint;
    arrival.isBlockPlayerControl = level.values->isBlockInputPlayer;
    // The hotel's own zone-introduction flag: an arrival is what this hotel has instead.
    arrival.seen = level.values->firstZone;
    if (level.player.body) arrival.player = &level.player.body->transform();
    level.arrival = &arrival;
}

}  // namespace

void IntroductionPrefab::Build(Scene& s, Transform& root, HotelLevelController& level, GameObject& upgradeDesk) {
    BuildCameras(s, root, level);
    Lodgecraft::GuidePathRenderer& path = BuildGuidePath(s, root);
    BuildMenu(s, root, level);
    BuildDeskSpot(s, level, upgradeDesk);
    if (const auto& arrival = level.assets->level.arrival) {
        BuildArrival(s, root, level, *arrival);
    } else {
        BuildFlow(s, root, level, path);
    }
}

}  // namespace Lodgecraft::Content
