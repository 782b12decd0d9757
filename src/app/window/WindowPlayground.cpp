/*
 * Builds a small hotel scene in code and returns handles to the parts its caller may need. A
 * helper class creates the objects, shapes and posed characters, while separate functions wire up
 * the player with its camera and the upgrade menu. The shared money, joystick data, mixer and
 * volume control are made first, because the player, interface, settings and music are handed
 * those same objects. The scene's objects are created inside one build scope, so components have
 * their fields before they wake, and the money pile is filled only after that scope has closed.
 */
#include "app/window/WindowPlayground.h"

#include <string>

#include "app/Options.h"
#include "app/window/HudBuilder.h"
#include "audio/MixerVolumeControl.h"
#include "characters/DragdollController.h"
#include "characters/FootStepSound.h"
#include "characters/ForceBasedCharacterController.h"
#include "characters/JoystickCharacterControl.h"
#include "characters/PlayerController.h"
#include "characters/VirtualJoyStick.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "characters/VirtualJoyStickVisual.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GameConfigs.h"
#include "idle_arcade/PileGlow.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "idle_arcade/TextBasedOnIntUI.h"
#include "platform/anim/Animator.h"
#include "platform/anim/CharacterRig.h"
#include "platform/anim/PropPoseDriver.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/EffectPresets.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Lodgecraft::App {

namespace {

using Engine::CharacterBuild;
using Engine::CharacterLook;
using Engine::ColorFromHex;
using Engine::GameObject;
using Engine::Scene;
using Engine::ShapeRenderer;
using Engine::ShapeType;
using Engine::Transform;

// The wall box is centred at half this height so that it stands on y = 0, and the trim is placed
// from it too, so changing it moves both.
constexpr float kWallHeight = 1.1f;
constexpr float kWallThickness = 0.32f;

// Creates objects in one scene and hands back references to them. The scene owns what is made; the
// builder holds only a reference to the scene and must not outlive it.
class Builder {
public:
    explicit Builder(Scene& scene) : m_Scene(scene) {}

    // The position and yaw are local to the parent, or world values when there is no parent. Yaw
    // turns the object about the vertical axis, and the other two angles stay 0.
    GameObject& Node(const std::string& name, glm::vec3 at, Transform* parent = nullptr, float yaw = 0) {
        GameObject& go = m_Scene.CreateGameObject(name, parent);
        go.transform().SetLocalPositionAndRotation(at, Engine::Math::Euler(0, yaw, 0));
        return go;
    }
    // Returns the renderer rather than the object, so a caller can go on to change its material or
    // reach its object to add a collider. The shape itself adds no collider.
    ShapeRenderer& Shape(const std::string& name, Transform* parent, ShapeType type, glm::vec3 at, glm::vec3 size, glm::vec4 color,
                         float corner = 0.08f) {
        GameObject& go = Node(name, at, parent);
        auto& s = go.AddComponent<ShapeRenderer>();
        s.shape = type;
        s.size = size;
        s.color = color;
        s.cornerRadius = corner;
        return s;
    }
    // A wall on the floor from a to b (along x or z) that stops the player.
    void Wall(glm::vec2 a, glm::vec2 b, glm::vec4 trim) {
        // The vec2's y is the world's z. For a = (-6.6, 9.3) and b = (6.6, 9.3) the middle is (0,
        // 9.3) and the extent (13.2, 0); the max below widens the zero side to 0.32, giving a box
        // of 13.2 by 1.1 by 0.32. A diagonal pair would fill the whole rectangle between its
        // corners, so walls have to run along one axis.
        const glm::vec2 mid = (a + b) * 0.5f, ext = glm::abs(b - a);
        const glm::vec3 size(std::max(ext.x, kWallThickness), kWallHeight, std::max(ext.y, kWallThickness));
        auto& wall = Shape("Wall", nullptr, ShapeType::RoundedBox, {mid.x, kWallHeight * 0.5f, mid.y}, size, ColorFromHex(0xFFF6EC), 0.06f);
        wall.gameObject().AddComponent<Engine::BoxCollider>().SetSize(size);
        // The trim is 0.1 high and centred 0.05 above the wall, so it covers y 1.1 to 1.2. The
        // extra 0.06 makes it stand out by 0.03 on each side. It is only drawn; the wall's box
        // does the blocking.
        Shape("Trim", nullptr, ShapeType::RoundedBox, {mid.x, kWallHeight + 0.05f, mid.y}, {size.x + 0.06f, 0.1f, size.z + 0.06f}, trim, 0.05f);
    }
    // A bed along +z (headboard at the back) whose blanket a PropPoseDriver moves; returns the bed's animator.
    Engine::Animator& Bed(glm::vec3 at, glm::vec4 blanketColor, const char* pose) {
        // The parts below are placed relative to this node, so moving or turning it carries the
        // whole bed along. The messy room relies on that to turn its bed after it is built.
        GameObject& bed = Node("Bed", at);
        Transform* t = &bed.transform();
        const glm::vec4 wood = ColorFromHex(0xD9A27A);
        Shape("Frame", t, ShapeType::RoundedBox, {0, 0.22f, 0}, {2.0f, 0.44f, 2.6f}, wood, 0.12f);
        Shape("Headboard", t, ShapeType::RoundedBox, {0, 0.55f, 1.28f}, {2.1f, 1.1f, 0.22f}, ColorFromHex(0xC98B63), 0.1f);
        Shape("Mattress", t, ShapeType::RoundedBox, {0, 0.55f, 0.05f}, {1.86f, 0.24f, 2.4f}, ColorFromHex(0xFFFFFF), 0.1f);
        Shape("Pillow", t, ShapeType::RoundedBox, {-0.45f, 0.74f, 0.85f}, {0.74f, 0.18f, 0.46f}, ColorFromHex(0xFFFDF8), 0.09f);
        Shape("Pillow", t, ShapeType::RoundedBox, {0.45f, 0.74f, 0.85f}, {0.74f, 0.18f, 0.46f}, ColorFromHex(0xFFFDF8), 0.09f);
        auto& blanket = Shape("Blanket", t, ShapeType::RoundedBox, {0, 0.7f, -0.45f}, {1.94f, 0.12f, 1.5f}, blanketColor, 0.06f);
        // The animator sits on the bed's root while the driver sits on the blanket, so the driver
        // is given a pointer to it. Both belong to the same bed and should be removed together.
        // The pose name chosen here is what decides how the blanket lies.
        auto& animator = bed.AddComponent<Engine::Animator>();
        animator.defaultPose = pose;
        auto& driver = blanket.gameObject().AddComponent<Engine::PropPoseDriver>();
        driver.poses = Engine::PropPoseDriver::BlanketPoses();
        driver.animator = &animator;
        Shape("Nightstand", t, ShapeType::RoundedBox, {1.5f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.55f}, wood, 0.08f);
        auto& shade = Shape("LampShade", t, ShapeType::Cylinder, {1.5f, 0.85f, 1.0f}, {0.36f, 0.3f, 0.36f}, ColorFromHex(0xFFE9A8));
        shade.GetMaterial().SetFloat("_Emission", 0.6f);
        bed.AddComponent<Engine::BoxCollider>().SetSize({2.0f, 1.0f, 2.6f});
        return animator;
    }
    void Plant(glm::vec3 at) {
        GameObject& plant = Node("Plant", at);
        Shape("Pot", &plant.transform(), ShapeType::Cylinder, {0, 0.25f, 0}, {0.55f, 0.5f, 0.55f}, ColorFromHex(0xE88A6A));
        Shape("Leaves", &plant.transform(), ShapeType::Sphere, {0, 0.85f, 0}, {0.95f, 0.85f, 0.95f}, ColorFromHex(0x74C365));
        Shape("Leaves", &plant.transform(), ShapeType::Sphere, {0.15f, 1.2f, -0.05f}, {0.6f, 0.55f, 0.6f}, ColorFromHex(0x86D174));
        plant.AddComponent<Engine::BoxCollider>().SetSize({0.6f, 1.2f, 0.6f});
    }
    // A character in a pose, built by the pose layer and driven by its own animator.
    Engine::Animator& Character(const std::string& name, glm::vec3 at, float yaw, const CharacterLook& look, const char* pose = nullptr,
                                float dance = 0) {
        GameObject& c = Node(name, at, nullptr, yaw);
        auto& animator = c.AddComponent<Engine::Animator>();
        // A null pose leaves the animator's own default in place, as for the receptionist and the
        // guests in the queue.
        if (pose) animator.defaultPose = pose;
        // The dance value is written only when it is above 0, so 0 means "not a dancer" and cannot
        // be used to ask for the very start of the blend.
        if (dance > 0) animator.SetFloat("DanceBlendKey", dance);
        Engine::CharacterRig::Build(m_Scene, c.transform(), look);
        return animator;
    }
    // The preset is applied first and playOnAwake set after it, so the effect starts by itself
    // whatever the preset chose. The system is returned for further changes, such as making the
    // dust loop.
    Engine::ParticleSystem& Effect(const std::string& name, glm::vec3 at, void (*preset)(Engine::ParticleSystem&)) {
        auto& fx = Node(name, at).AddComponent<Engine::ParticleSystem>();
        preset(fx);
        fx.playOnAwake = true;
        return fx;
    }

private:
    Scene& m_Scene;
};

// Sets only the shirt, hair and bun; the other fields keep their defaults, and callers change the
// returned look for a kid's build or a crown.
CharacterLook Guest(std::uint32_t shirt, std::uint32_t hair, bool bun = false) {
    CharacterLook look;
    look.body = ColorFromHex(shirt);
    look.hair = ColorFromHex(hair);
    look.hairBun = bun;
    return look;
}

// Wires up the player, its physics body, the joystick and the camera, then stores the player and
// body in the world. The world's joystick, money and player colour must be set before the call,
// because they are handed on from here. The components hold plain pointers to one another, so they
// have to stay in the scene together.
void BuildPlayer(Scene& scene, Builder& b, WindowPlayground& world, Engine::KeyValueStore& store) {
    auto& axes = scene.CreateGameObject("InputDirection");  // screen up is the world's +Z
    auto& stick = scene.CreateGameObject("Joystick").AddComponent<VirtualJoyStick>();
    // The stick and the character control below get the same shared data object, which is how a
    // drag on one reaches the other. Giving either its own copy would cut the link.
    stick.data = world.joystick;

    GameObject& player = b.Node("Player", {0.8f, 0, -2.2f}, nullptr, 160);
    GameObject& body = scene.CreateGameObject("Body", &player.transform());
    auto& capsule = body.AddComponent<Engine::CapsuleCollider>();
    // A height of 1.9 centred at 0.95 puts the capsule's bottom at y = 0, level with the
    // character's feet.
    capsule.SetRadius(0.4f);
    capsule.SetHeight(1.9f);
    capsule.SetCenter({0, 0.95f, 0});
    auto& rb = body.AddComponent<Engine::Rigidbody>();
    // Without this, pushes against walls and furniture could tip the capsule over.
    rb.SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
    auto& animator = player.AddComponent<Engine::Animator>();
    player.AddComponent<FootStepSound>();
    player.AddComponent<Lodgecraft::PlayerController>();
    auto& controller = player.AddComponent<Quillon::ForceBasedCharacterController>();
    controller.rb = &rb;
    controller.speed = 6;
    auto& ragdollContainer = scene.CreateGameObject("Ragdoll", &player.transform());
    auto& ragdoll = player.AddComponent<Quillon::DragdollController>();
    ragdoll.dragdollContainer = &ragdollContainer;
    auto& control = player.AddComponent<Quillon::Template::JoystickCharacterControl>();
    control.input = world.joystick;
    control.characterController = &controller;
    control.dragdollController = &ragdoll;
    control.animator = &animator;
    // The upgrade menu opens the same key in the same store for its own flag, so the two names
    // must stay identical for the menu and the player control to mean the same setting.
    control.isBlockInputPlayer = std::make_shared<Quillon::PPrefBool>(store, "IsBlockInputPlayer", false);
    control.inputDirection = &axes;
    control.moneyStorage = world.money;
    CharacterLook look;
    look.body = world.playerColor;
    look.hair = ColorFromHex(0x3A2A22);
    Engine::CharacterRig::Build(scene, player.transform(), look);
    world.player = &player;
    world.playerBody = &body;

    // The camera looks down at the player from behind and above, following with a little lag.
    GameObject& follow = scene.CreateGameObject("PlayerCam");
    auto& vcam = follow.AddComponent<Engine::VirtualCamera>();
    // The camera tracks the visible character, not the physics body beneath it.
    vcam.follow = &player.transform();
    vcam.lookAt = &player.transform();
    // The camera sits 12.8 behind and aims 1.5 ahead, so it looks down 19.5 over a run of 14.3,
    // about 54 degrees below the horizon. Changing one offset alone changes that angle.
    vcam.followOffset = {0, 19.5f, -12.8f};
    vcam.lookAtOffset = {0, 0, 1.5f};
    vcam.damping = {0.25f, 0.25f, 0.25f};
    vcam.fieldOfView = 42;
}

// Creates the menu's canvas, gathers the stored values it shows and lets the menu builder fill the
// canvas. The world's money must exist already, since the menu shares that object with the rest of
// the interface.
UpgradeMenuBuilder::Panel BuildUpgradeMenu(Scene& scene, Engine::KeyValueStore& store, const WindowPlayground& world) {
    GameObject& canvasObject = scene.CreateGameObject("UpgradeCanvas");
    canvasObject.AddComponent<Engine::RectTransform>();
    auto& canvas = canvasObject.AddComponent<Engine::Canvas>();
    canvas.SetReferenceResolution({1280, 720});
    canvas.SetMatchWidthOrHeight(0);
    canvas.SetSortingOrder(10);
    UpgradeMenuBuilder::Values v;
    v.money = world.money;
    v.isBlockInputPlayer = std::make_shared<Quillon::PPrefBool>(store, "IsBlockInputPlayer", false);
    // The configs start out as a default object and are replaced only when loading succeeds. If
    // the file is absent or unreadable and the load throws, the menu still gets a valid pointer
    // and the playground still opens.
    auto configs = std::make_shared<Lodgecraft::GameConfigs>();
    try {
        *configs = Lodgecraft::GameConfigs::LoadFile(AssetsDir() + "/config/game_configs.json");
    } catch (const std::exception& e) {
        Engine::Log::Warning("The upgrade menu shows zero prices: {}", e.what());
    }
    v.gameConfigs = configs;
    // The key strings tie each value to what is in the store. Renaming one would leave a value
    // saved under the old name unread. Each upgrade has a pair of keys, one for the value and one
    // for its level.
    v.playerCapability = std::make_shared<Quillon::PPrefInt>(store, "PlayerCapability", 2);
    v.playerCapabilityLevel = std::make_shared<Quillon::PPrefInt>(store, "PlayerCapabilityLevel", 1);
    v.playerCleaningUpTime = std::make_shared<Quillon::PPrefFloat>(store, "PlayerCleaningUpTime", 3);
    v.playerCleaningUpTimeLevel = std::make_shared<Quillon::PPrefInt>(store, "PlayerCleaningUpTimeLevel", 1);
    v.staffCapability = std::make_shared<Quillon::PPrefInt>(store, "StaffCapability", 1);
    v.staffCapabilityLevel = std::make_shared<Quillon::PPrefInt>(store, "StaffCapabilityLevel", 1);
    v.staffCleanupTime = std::make_shared<Quillon::PPrefFloat>(store, "StaffCleanupTime", 5);
    v.staffCleanupTimeLevel = std::make_shared<Quillon::PPrefInt>(store, "StaffCleanupTimeLevel", 1);
    // Slots count from 0 but the keys from 1, so slot 0 reads "HiredStaff1" and slot 3 reads
    // "HiredStaff4".
    for (int i = 0; i < 4; ++i) v.hiredStaff[static_cast<std::size_t>(i)] = std::make_shared<Quillon::PPrefBool>(store, "HiredStaff" + std::to_string(i + 1), false);
    return UpgradeMenuBuilder::Build(scene, canvasObject.transform(), v);
}

}  // namespace

// The order matters here: systems and shared objects first, then the scene's objects, then the
// pile's contents. The store is handed to the values made here, so it should live as long as the
// playground does.
WindowPlayground BuildWindowPlayground(Scene& scene, Engine::KeyValueStore& store) {
    WindowPlayground world;
    Engine::PhysicsWorld::Of(scene);
    Engine::CameraSystem::Of(scene);
    world.money = std::make_shared<Quillon::PPrefInt>(store, "Money", 0);
    world.joystick = std::make_shared<VirtualJoyStickSharedData>();
    world.mixer = Engine::AudioMixer::CreateDefault();
    world.volume = std::make_shared<Quillon::MixerVolumeControl>(store);
    // The volume control is created directly rather than added to a scene object, so OnEnable is
    // called by hand, and only after it has its mixer.
    world.volume->mixer = world.mixer;
    world.volume->OnEnable();
    world.playerColor = ColorFromHex(0x4C86F0);

    // Declared outside the block because the pile is filled after the scope closes; the scene owns
    // the component.
    IdleArcade::StuffBundleController* pile = nullptr;
    {
        // While this scope is open the new components do not wake, so fields set after
        // AddComponent are in place when they do. An object that needs setting up before it wakes
        // has to be finished inside this block.
        auto scope = scene.Build();
        Builder b(scene);

        GameObject& cameraObject = scene.CreateGameObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        auto& camera = cameraObject.AddComponent<Engine::Camera>();
        // The same field of view as the player's virtual camera, so the two have to be changed
        // together to stay equal.
        camera.fieldOfView = 42;
        camera.backgroundColor = ColorFromHex(0x9ED8C6);
        cameraObject.AddComponent<Engine::CameraBrain>();
        world.camera = &camera;

        GameObject& sun = scene.CreateGameObject("Sun");
        auto& light = sun.AddComponent<Engine::Light>();
        light.intensity = 0.9f;
        sun.transform().SetForward(glm::vec3(0.45f, -1.0f, 0.6f));

        // Ground and the hotel's floor, with the collider the player walks on.
        b.Shape("Ground", nullptr, ShapeType::Plane, {0, -0.4f, 0}, {120, 0, 120}, ColorFromHex(0x9ED8C6));
        world.floorColor = ColorFromHex(0xF3E4CC);
        // The slab is 0.4 thick and centred at -0.2, so its top is y = 0, where the characters
        // stand, and its bottom meets the ground plane at -0.4. The collider has the same size as
        // the drawn slab.
        auto& floor = b.Shape("Floor", nullptr, ShapeType::RoundedBox, {0, -0.2f, 0.5f}, {13.2f, 0.4f, 18.0f}, world.floorColor, 0.18f);
        floor.gameObject().AddComponent<Engine::BoxCollider>().SetSize({13.2f, 0.4f, 18.0f});
        // This point has to stay on bare floor for the colour to match: the left room's floor ends
        // at x = -1.95 and the back rooms begin at z = 3.4, so (-0.6, 0.8) lies clear of them.
        world.floorPoint = {-0.6f, 0, 0.8f};
        b.Shape("EntranceMat", nullptr, ShapeType::RoundedBox, {0.6f, 0.01f, -7.4f}, {3.0f, 0.02f, 1.3f}, ColorFromHex(0xF6B7A4), 0.3f);

        // Two rooms at the back (a couple's and a party's) and a room on the left being cleaned.
        const glm::vec4 lilac = ColorFromHex(0xB9A4EC), peach = ColorFromHex(0xF5A88C), mint = ColorFromHex(0x8FD6B8);
        // The room floors cover y 0 to 0.04, just above the lobby floor, so the two surfaces do
        // not flicker through each other. The beds are placed at y = 0.04 to stand on them.
        b.Shape("RoomFloorA", nullptr, ShapeType::RoundedBox, {-3.3f, 0.02f, 6.2f}, {6.1f, 0.04f, 5.6f}, ColorFromHex(0xDCCFF5), 0.1f);
        b.Shape("RoomFloorB", nullptr, ShapeType::RoundedBox, {3.3f, 0.02f, 6.2f}, {6.1f, 0.04f, 5.6f}, ColorFromHex(0xFBD9CB), 0.1f);
        b.Shape("RoomFloorC", nullptr, ShapeType::RoundedBox, {-4.15f, 0.02f, -1.0f}, {4.4f, 0.04f, 5.0f}, ColorFromHex(0xD4F0E4), 0.1f);
        b.Wall({-6.6f, 9.3f}, {6.6f, 9.3f}, ColorFromHex(0xE7DCCB));
        b.Wall({-6.6f, 3.4f}, {-6.6f, 9.3f}, lilac);
        b.Wall({6.6f, 3.4f}, {6.6f, 9.3f}, peach);
        b.Wall({0.0f, 3.4f}, {0.0f, 9.3f}, ColorFromHex(0xE7DCCB));
        // The front walls leave a doorway 2.2 wide into each back room, from x -4.4 to -2.2 and
        // from 2.2 to 4.4. The ends at -0.16 and 0.16 are half a wall's thickness, so they meet
        // the faces of the dividing wall instead of running into it.
        b.Wall({-6.6f, 3.4f}, {-4.4f, 3.4f}, lilac);
        b.Wall({-2.2f, 3.4f}, {-0.16f, 3.4f}, lilac);
        b.Wall({0.16f, 3.4f}, {2.2f, 3.4f}, peach);
        b.Wall({4.4f, 3.4f}, {6.6f, 3.4f}, peach);
        b.Wall({-6.6f, -3.5f}, {-6.6f, 1.5f}, mint);
        b.Wall({-6.6f, 1.5f}, {-1.9f, 1.5f}, mint);
        b.Wall({-6.6f, -3.5f}, {-1.9f, -3.5f}, mint);
        // These last two pieces leave the cleaning room open to the lobby from z -1.9 to 0.4, a
        // gap of 2.3.
        b.Wall({-1.9f, 0.4f}, {-1.9f, 1.5f}, mint);
        b.Wall({-1.9f, -3.5f}, {-1.9f, -1.9f}, mint);

        // The couple in bed, under the blanket, with hearts; their kids play at the foot of the bed.
        b.Bed({-3.3f, 0.04f, 7.4f}, ColorFromHex(0x9C86DA), "CoverBlanket");
        // Both guests sit on the front half of the bed, raised to 0.62 and turned 180 degrees away
        // from the headboard.
        b.Character("Guest", {-3.75f, 0.62f, 6.45f}, 180, Guest(0xFF7EB0, 0x5A3A2A), "SitOnBed");
        b.Character("Guest", {-2.85f, 0.62f, 6.45f}, 180, Guest(0x5CC8E8, 0x2E2A3A), "SitOnBed");
        b.Effect("LoveFX", {-3.3f, 1.4f, 7.2f}, &Engine::EffectPresets::Hearts);
        CharacterLook kid = Guest(0xFFCF4A, 0x8A5A3A);
        kid.build = CharacterBuild::Kid;
        b.Character("Kid", {-4.2f, 0, 4.6f}, 40, kid, "PlayToy");
        // The same look is altered and used again, so the second kid keeps the small build and
        // differs only in shirt, hair bun and place.
        kid.body = ColorFromHex(0x7CE08A);
        kid.hairBun = true;
        b.Character("Kid", {-2.6f, 0, 4.5f}, -30, kid, "PlayToy");
        b.Shape("Toy", nullptr, ShapeType::RoundedBox, {-3.5f, 0.12f, 4.9f}, glm::vec3(0.25f), ColorFromHex(0xFF5C5C), 0.05f);
        b.Shape("Toy", nullptr, ShapeType::Sphere, {-3.1f, 0.12f, 4.7f}, glm::vec3(0.24f), ColorFromHex(0x5C8DFF));

        // The party dances around its speaker.
        b.Character("Speaker", {3.3f, 0, 8.3f}, 180, CharacterLook{CharacterBuild::Speaker, ColorFromHex(0x7C5CFF)}, "Dance");
        b.Effect("PartyFX", {3.3f, 1.6f, 8.1f}, &Engine::EffectPresets::PartyNotes);
        // The four dancers spread over the blend from near 0 to 1, so they do not all move alike.
        // The first uses 0.001 because 0 would be skipped by Character. The others divide by 3.0f,
        // as whole-number division would give 0.
        b.Character("Dancer", {1.8f, 0, 6.6f}, 30, Guest(0xFF9F43, 0x2E2A3A, true), "Dance", 0.001f);
        b.Character("Dancer", {3.3f, 0, 5.6f}, 0, Guest(0x4CD3C2, 0x5A3A2A), "Dance", 1 / 3.0f);
        b.Character("Dancer", {4.8f, 0, 6.6f}, -30, Guest(0xF368E0, 0x8A5A3A, true), "Dance", 2 / 3.0f);
        b.Character("Dancer", {2.4f, 0, 4.6f}, 10, Guest(0xFFD93D, 0x2E2A3A), "Dance", 1.0f);

        // The messy room: litter, a rumpled bed, a cleaner sweeping with her after-image and one folding.
        auto& messyBed = b.Bed({-5.0f, 0.04f, -0.6f}, ColorFromHex(0x6CC9A0), "AfterUsing");
        // Turning the root after building swings the frame, bedding and nightstand round together,
        // since they are its children.
        messyBed.transform().SetRotation(Engine::Math::Euler(0, 90, 0));
        // Each spot gets a flat box and a small ball set a little to one side of it.
        for (glm::vec3 at : {glm::vec3(-3.2f, 0.06f, -2.5f), glm::vec3(-2.5f, 0.06f, 0.6f), glm::vec3(-3.8f, 0.06f, 1.0f)}) {
            b.Shape("Litter", nullptr, ShapeType::RoundedBox, at, {0.35f, 0.06f, 0.25f}, ColorFromHex(0xC9C0B0), 0.03f);
            b.Shape("Litter", nullptr, ShapeType::Sphere, at + glm::vec3(0.3f, 0.06f, 0.2f), glm::vec3(0.16f), ColorFromHex(0xE0D7C4));
        }
        CharacterLook staff;
        staff.body = ColorFromHex(0x3CC48A);
        staff.cap = true;
        auto& sweeper = b.Character("Cleaner", {-3.0f, 0, -1.4f}, -60, staff, "Sweep");
        // The broom is parented to an arm of the rig, so it follows the sweep without any code of
        // its own. If the rig or that arm is not found, the cleaner is simply left without a
        // broom.
        if (auto* rig = sweeper.GetComponentInChildren<Engine::CharacterRig>()) {
            Transform* hand = rig->arms[1].Get();
            if (hand) {
                GameObject& broom = b.Node("Broom", {0, -0.53f, 0}, hand);
                broom.transform().SetLocalRotation(Engine::Math::Euler(-30, 0, 0));
                b.Shape("Stick", &broom.transform(), ShapeType::Cylinder, {0, -0.35f, 0.1f}, {0.06f, 1.2f, 0.06f}, ColorFromHex(0xC98B63));
                b.Shape("Brush", &broom.transform(), ShapeType::RoundedBox, {0, -0.95f, 0.1f}, {0.5f, 0.14f, 0.16f}, ColorFromHex(0xFFC83D), 0.04f);
            }
        }
        // The after-image is a second character with the same look, pose and yaw, set a short step
        // away and faded to 0.35. A change to the cleaner's pose or yaw has to be repeated here.
        auto& after = b.Character("CleanerShadow", {-3.25f, 0, -1.1f}, -60, staff, "Sweep");
        if (auto* rig = after.GetComponentInChildren<Engine::CharacterRig>()) rig->SetOpacity(0.35f);
        b.Effect("DustFX", {-3.2f, 0.1f, -1.9f}, &Engine::EffectPresets::Dust).loop = true;
        b.Character("Folder", {-4.0f, 0, 0.8f}, 180, staff, "Fold");

        // The lobby: the desk with its receptionist and a queue, plants, a sofa.
        b.Shape("Desk", nullptr, ShapeType::RoundedBox, {3.6f, 0.5f, -0.4f}, {3.0f, 1.0f, 0.9f}, ColorFromHex(0xFF8F7E), 0.14f)
            .gameObject()
            .AddComponent<Engine::BoxCollider>()
            .SetSize({3.0f, 1.0f, 0.9f});
        // The top reaches down to 0.99, a hair below the desk's upper face at 1.0, so no gap shows
        // between them.
        b.Shape("DeskTop", nullptr, ShapeType::RoundedBox, {3.6f, 1.05f, -0.4f}, {3.25f, 0.12f, 1.1f}, ColorFromHex(0xFFEEDB), 0.06f);
        b.Shape("Bell", nullptr, ShapeType::Sphere, {4.5f, 1.17f, -0.5f}, glm::vec3(0.18f), ColorFromHex(0xFFC83D));
        CharacterLook receptionist = Guest(0xA974E0, 0x2E2A3A, true);
        b.Character("Receptionist", {3.6f, 0, 0.5f}, 180, receptionist);
        b.Character("Guest", {3.15f, 0, -1.8f}, 0, Guest(0xFF7EB0, 0x8A5A3A, true));
        b.Character("Guest", {4.05f, 0, -1.8f}, 0, Guest(0xFFA54F, 0x2E2A3A));
        CharacterLook vip = Guest(0xFFCF4A, 0x5A3A2A);
        vip.crown = true;
        b.Character("Guest", {3.15f, 0, -3.3f}, 0, vip);
        b.Character("Guest", {4.05f, 0, -3.3f}, 0, Guest(0x5CC8E8, 0x5A3A2A, true));
        b.Shape("QueueSpot", nullptr, ShapeType::Ring, {3.6f, 0.03f, -2.5f}, {2.6f, 0, 2.6f}, ColorFromHex(0xFFFFFF, 0.9f)).unlit = true;
        b.Plant({-5.9f, 0, -7.5f});
        b.Plant({5.9f, 0, -7.5f});
        b.Plant({5.9f, 0, 2.6f});

        // Money from the couple's stay, waiting at their door, glowing.
        GameObject& pileObject = b.Node("NormalRoomPile", {-3.3f, 0, 2.4f});
        pile = &pileObject.AddComponent<IdleArcade::StuffBundleController>();
        // The factory captures nothing and works only with the scene it is handed, so it can still
        // run after this function has returned. It should not be made to use the local builder.
        pile->stuffStackTemplate = Engine::Prefab("Banknotes", [](Scene& s) -> GameObject& {
            GameObject& go = s.CreateGameObject("Banknotes");
            auto& item = go.AddComponent<IdleArcade::StuffController>();
            GameObject& visual = s.CreateGameObject("Visual", &go.transform());
            auto& bills = visual.AddComponent<ShapeRenderer>();
            bills.shape = ShapeType::RoundedBox;
            bills.size = {0.58f, 0.1f, 0.36f};
            // The note is 0.1 high, so raising its centre by 0.05 puts the object's origin at its
            // underside and lets notes be stacked from there.
            bills.center = {0, 0.05f, 0};
            bills.cornerRadius = 0.03f;
            bills.color = ColorFromHex(0x6CCB7A);
            item.visual = &visual;
            return go;
        });
        pile->isSave = false;
        pile->valuePerStuffStack = 10;
        // The offset is minus half the spacing of 0.7 and 0.44 set below, which centres a two by
        // two layout on the pile.
        GameObject& grid = b.Node("Grid", {-0.35f, 0, -0.22f}, &pileObject.transform());
        IdleArcade::StuffBundleController::SubBundle sub;
        sub.bundleDirectionObject = &grid.transform();
        sub.size = {2, 2, 6};
        // The spacing leaves a small gap round each note: 0.7 for its width of 0.58, 0.44 for its
        // depth of 0.36 and 0.12 for its height of 0.1. Resize the note and these have to follow.
        sub.spacing = {0.7f, 0.44f, 0.12f};
        pile->subBundleList.push_back(std::move(sub));
        IdleArcade::PileGlow::Build(scene, pileObject.transform(), 1.1f);
        // The pile has no parent, so this is the position given above, (-3.3, 0, 2.4).
        world.pilePoint = pileObject.transform().Position();

        BuildPlayer(scene, b, world, store);
        // The interface gets the same money and joystick objects as the player, so both sides work
        // on one balance and one stick.
        const HudBuilder::Hud hud = HudBuilder::Build(scene, world.money, world.joystick);
    world.moneyText = hud.moneyText;
    world.moneyCounter = hud.moneyCounter;
        world.upgradeMenu = BuildUpgradeMenu(scene, store, world);
        world.settings = Quillon::SettingsPanelBuilder::Build(scene, world.volume);

        // The tune, on the music group the settings drive.
        static Engine::ClipSynth clips;
        auto& music = scene.CreateGameObject("BackgroundMusic").AddComponent<Engine::AudioSource>();
        // The synth is static, so it outlives this call and is shared if another playground is
        // built.
        music.SetClip(clips.Get(Engine::ClipSynth::kBackgroundMusic));
        music.SetLoop(true);
        music.SetVolume(0.6f);
        // The group comes from the mixer that the volume control was given; a group from another
        // mixer would not follow the settings.
        music.SetOutputAudioMixerGroup(world.mixer->FindGroup("BGM"));
        music.SetPlayOnAwake(true);

    }
    // The pile fills once everything is awake.
    pile->SetStuffStackImmediately(180);
    // The scene goes on owning the objects; the result carries references to them and shares
    // ownership of the money, joystick data, mixer and volume control.
    return world;
}

}  // namespace Lodgecraft::App
