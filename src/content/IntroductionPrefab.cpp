#include "content/IntroductionPrefab.h"

#include "camera_flow/CamManager.h"
#include "camera_flow/CameraFraming.h"
#include "camera_flow/GameFlowLevel1.h"
#include "camera_flow/GuideArrow.h"
#include "hotel/RoomTriggerSlot.h"
#include "idle_arcade/StuffBundleController.h"
#include "upgrades/HireStaffItemUI.h"
#include "upgrades/PlayerUpgradeItemUI.h"
#include "upgrades/StaffUpgradeItemUI.h"
#include "upgrades/UpgradeItemUI.h"
#include "platform/ui/Button.h"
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
#include "upgrades/UpgradeMenu.h"
#include "upgrades/UpgradeMenuBuilder.h"
#include "platform/audio/AudioSource.h"
#include "content/SoundBank.h"
#include "audio/ReferentialSoundClip.h"
#include "upgrades/UpgradeStaffTriggerSlot.h"

namespace Lodgecraft::Content {
namespace {

using Engine::GameObject;
using Engine::Scene;
using Engine::Transform;

Engine::VirtualCamera& MakeCamera(Scene& s, Transform& parent, const std::string& name, Transform& target, int priority) {
    auto& cam = PrefabKit::Child(s, parent, name).AddComponent<Engine::VirtualCamera>();
    cam.follow = &target;
    cam.lookAt = &target;
    cam.SetPriority(priority);
    return cam;
}

void BuildCameras(Scene& s, Transform& root, HotelLevelController& level) {
    // The brains and virtual cameras are moved once a frame after every LateUpdate.
    Engine::CameraSystem::Of(s);
    GameObject& rig = PrefabKit::Child(s, root, "Cameras");
    GameObject& main = PrefabKit::Child(s, rig.transform(), "Main Camera");
    main.SetTag("MainCamera");
    auto& camera = main.AddComponent<Engine::Camera>();
    main.AddComponent<Engine::CameraBrain>();
    // Both cameras look at anchors on the ground that CameraFraming keeps inside the level.
    Transform& body = level.player.body->transform();
    GameObject& playerAnchor = PrefabKit::Child(s, rig.transform(), "PlayerCamAnchor", body.Position());
    Engine::VirtualCamera& playerCam = MakeCamera(s, rig.transform(), "PlayerCam", playerAnchor.transform(), 20);
    GameObject& focus = PrefabKit::Child(s, rig.transform(), "FreeCamFocus", body.Position());
    GameObject& focusAnchor = PrefabKit::Child(s, rig.transform(), "FreeCamAnchor", body.Position());
    Engine::VirtualCamera& freeCam = MakeCamera(s, rig.transform(), "FreeCam", focusAnchor.transform(), 0);
    auto& framing = rig.AddComponent<CameraFraming>();
    // The view rests over the building (its floors and outer walls) and may slide out
    // over the dressed ground round it, up to the level's camera bounds, to keep the player in sight.
    const auto& plan = level.assets->level;
    framing.boundsMin = plan.viewMin;
    framing.boundsMax = plan.viewMax;
    framing.restMin = plan.floors.front().min;
    framing.restMax = plan.floors.front().max;
    for (const auto& f : plan.floors) {
        framing.restMin = glm::min(framing.restMin, f.min);
        framing.restMax = glm::max(framing.restMax, f.max);
    }
    // Past the floors by the outer walls' half thickness and a little more, to show their edge.
    constexpr float kRestPastFloors = 0.2f;
    framing.restMin -= glm::vec2(kRestPastFloors);
    framing.restMax += glm::vec2(kRestPastFloors);
    framing.screen = &camera;
    framing.follows.push_back({&body, &playerAnchor.transform(), &playerCam});
    framing.follows.push_back({&focus.transform(), &focusAnchor.transform(), &freeCam});
    camera.fieldOfView = framing.rig.fieldOfView;
    framing.Apply();
    auto& manager = PrefabKit::Child(s, rig.transform(), "CamManager").AddComponent<CamManager>();
    manager.playerCam = &playerCam;
    manager.freeCam = &freeCam;
    manager.freeCamFocusPoint = &focus;
    level.camManager = &manager;
    level.cameraFraming = &framing;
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
    if (UpgradeMenu* menu = level.menu.menu.Get(); menu && level.sounds) {
        menu->audioSource = &menu->gameObject().AddComponent<Engine::AudioSource>();
        if (level.sounds->purchase) menu->purchaseSound = level.sounds->purchase->Clip();
        if (level.sounds->buttonPress) menu->buttonSound = level.sounds->buttonPress->Clip();
    }
}

void BuildDeskSpot(Scene& s, HotelLevelController& level, GameObject& upgradeDesk) {
    // The spot lies before the counter, where the player stands to be served.
    GameObject& spot = PrefabKit::Child(s, upgradeDesk.transform(), "UpgradeSpot", {0, 0, -0.7f});
    PrefabKit::TriggerBox(spot, {1.4f, 1.0f, 1.4f});
    PrefabKit::Shape(spot, Engine::ShapeType::Cylinder, {1.4f, 0.04f, 1.4f}, {0, 0.02f, 0}, PrefabKit::kSlot);
    // A white rim and an arrow pointing at the counter, as on its sign: a plain green disc did not
    // say what standing there does.
    PrefabKit::Shape(spot, Engine::ShapeType::Ring, {1.25f, 0.01f, 1.25f}, {0, 0.045f, 0}, {1, 1, 1, 1}).castShadows = false;
    GameObject& arrow = PrefabKit::Child(s, spot.transform(), "Arrow", {0, 0.045f, 0});
    PrefabKit::Shape(arrow, Engine::ShapeType::Box, {0.14f, 0.01f, 0.5f}, {0, 0, -0.08f}, {1, 1, 1, 1}).castShadows = false;
    for (const float side : {-1.0f, 1.0f}) {
        GameObject& barb = PrefabKit::Child(s, arrow.transform(), side < 0 ? "BarbLeft" : "BarbRight", {side * 0.13f, 0, 0.04f}, side * -45.0f);
        PrefabKit::Shape(barb, Engine::ShapeType::Box, {0.14f, 0.01f, 0.38f}, glm::vec3(0), {1, 1, 1, 1}).castShadows = false;
    }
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

void Unlit(Engine::ShapeRenderer& shape) {
    shape.unlit = true;
    shape.castShadows = false;
}

void BuildGuideArrow(Scene& s, Transform& root, HotelLevelController& level) {
    const GameValues& v = *level.values;
    GameObject& go = PrefabKit::Child(s, root, "GuideArrow");
    auto& arrow = go.AddComponent<GuideArrow>();
    constexpr glm::vec4 kColour{1.0f, 0.82f, 0.18f, 1};
    // The floor arrow: a short shaft and a chevron whose tip leads (+z).
    GameObject& pointer = PrefabKit::Child(s, go.transform(), "Pointer");
    Unlit(PrefabKit::Shape(pointer, Engine::ShapeType::Box, {0.3f, 0.02f, 0.8f}, {0, 0, -0.1f}, kColour));
    for (const float side : {-1.0f, 1.0f}) {
        constexpr float kArm = 0.75f, kSpread = 40;
        const float a = glm::radians(kSpread);
        const glm::vec3 centre(side * 0.5f * kArm * std::sin(a), 0, 0.5f - 0.5f * kArm * std::cos(a));
        GameObject& arm = PrefabKit::Child(s, pointer.transform(), side < 0 ? "ArmLeft" : "ArmRight", centre, side * (180 - kSpread));
        Unlit(PrefabKit::Shape(arm, Engine::ShapeType::Box, {0.26f, 0.02f, kArm}, {0, 0, 0}, kColour));
    }
    GameObject& marker = PrefabKit::Child(s, go.transform(), "Marker");
    auto& ring = PrefabKit::Shape(marker, Engine::ShapeType::Ring, {1.9f, 0, 1.9f}, {0, 0, 0}, kColour);
    ring.ringWidth = 0.16f;
    Unlit(ring);
    pointer.SetActive(false);
    marker.SetActive(false);

    arrow.player = &level.player.body->transform();
    arrow.line = level.player.line;
    arrow.money = v.money;
    // A hotel reached from another has no introduction: its arrival flight stands in for it.
    arrow.introduced = level.assets->level.arrival ? v.firstZone : v.firstRoom;
    arrow.blocked = v.isBlockInputPlayer;
    for (const RoomParts& room : level.rooms) {
        GuideArrow::RoomLink link;
        link.room = room.room;
        if (const auto* slot = room.roomSlot.Get()) link.door = &slot->transform();
        link.unlockSlot = room.unlockSlot;
        link.pile = room.pile;
        arrow.rooms.push_back(link);
    }
    for (const auto& zone : level.zones) arrow.zoneSlots.emplace_back(zone.slot);
    arrow.upgradeDesk = level.upgradeDesk;
    const auto& menu = level.menu;
    for (const auto& hire : menu.hireStaff) {
        if (hire) arrow.upgradeButtons.emplace_back(hire->buyButton);
    }
    for (const UpgradeItemUI* item : {static_cast<const UpgradeItemUI*>(menu.playerCapability.Get()),
                                      static_cast<const UpgradeItemUI*>(menu.playerCleaningSpeed.Get()),
                                      static_cast<const UpgradeItemUI*>(menu.staffCapability.Get()),
                                      static_cast<const UpgradeItemUI*>(menu.staffCleaningSpeed.Get())}) {
        if (item) arrow.upgradeButtons.emplace_back(item->buyButton);
    }
    arrow.pointer = &pointer.transform();
    arrow.marker = &marker.transform();
    level.guideArrow = &arrow;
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
    if (level.assets->level.guideArrow) BuildGuideArrow(s, root, level);
}

}  // namespace Lodgecraft::Content
