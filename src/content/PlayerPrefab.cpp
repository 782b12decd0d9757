/*
 * Assembles the player's object tree and wires its components to each other. The input axes, the
 * joystick and the character hang under the given parent, and the physics body hangs under the
 * character. Input passes from the joystick through the shared data to the joystick control, which
 * is given the force-based controller, and that one holds the body's Rigidbody. The activator, the
 * money sync and the control all receive the same money storage. Parts are created in the order in
 * which others need them, and PlayerParts hands out references to the main ones.
 */
#include "content/PlayerPrefab.h"

#include "characters/DragdollController.h"
#include "characters/FollowingLineController.h"
#include "characters/ForceBasedCharacterController.h"
#include "characters/JoystickCharacterControl.h"
#include "characters/PlayerController.h"
#include "characters/VirtualJoyStick.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "audio/ReferentialSoundClip.h"
#include "characters/FootStepSound.h"
#include "content/CharacterSounds.h"
#include "content/EconomyPrefabs.h"
#include "content/SoundBank.h"
#include "content/GameValues.h"
#include "content/PrefabKit.h"
#include "content/ProgressCirclePrefab.h"
#include "hotel/CharacterLooks.h"
#include "hotel/GuestGroupController.h"
#include "idle_arcade/CircleProgressUI.h"
#include "idle_arcade/MoneyStackController.h"
#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "platform/anim/Animator.h"
#include "platform/anim/CharacterRig.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/VisibleWith.h"

namespace Lodgecraft::Content {

PlayerParts PlayerPrefab::Build(Engine::Scene& s, Engine::Transform& parent, glm::vec2 position, float rotation,
                                const GameValues& values, const SoundBank* sounds) {
    PlayerParts parts;
    // One object shared by the joystick, the activator and the control, and returned to the
    // caller. All of them must hold this same pointer, or the stick's state would not reach them.
    parts.joystickData = std::make_shared<VirtualJoyStickSharedData>();
    Engine::GameObject& axes = PrefabKit::Child(s, parent, "InputDirection");
    parts.inputDirection = &axes;
    Engine::GameObject& stick = PrefabKit::Child(s, parent, "Joystick");
    auto& joystick = stick.AddComponent<VirtualJoyStick>();
    joystick.data = parts.joystickData;
    parts.joystick = &joystick;

    Engine::GameObject& player = PrefabKit::Child(s, parent, "Player", PrefabKit::At(position), rotation);
    parts.character = &player;
    Engine::CharacterRig::Build(s, player.transform(), Lodgecraft::CharacterLooks::Player());

    // The body walks; the character follows it. The activator, the line and the carried money go
    // with the body.
    Engine::GameObject& body = PrefabKit::Child(s, player.transform(), "Body");
    body.SetTag("Player");
    parts.body = &body;
    auto& capsule = body.AddComponent<Engine::CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetHeight(1.8f);
    // The centre is half the height, 0.9 of 1.8, so the two values have to change together.
    capsule.SetCenter({0, 0.9f, 0});
    auto& rb = body.AddComponent<Engine::Rigidbody>();
    // Contacts and forces could otherwise tip the capsule over.
    rb.SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
    // A second collider, as a trigger: it reports overlaps without pushing anything. Its radius of
    // 0.45 reaches just past the capsule's 0.4.
    auto& reach = body.AddComponent<Engine::SphereCollider>();
    reach.SetRadius(0.45f);
    reach.SetCenter({0, 0.5f, 0});
    reach.SetIsTrigger(true);
    body.AddComponent<Engine::AudioSource>();
    auto& line = body.AddComponent<FollowingLineController>();
    line.capability = values.playerCapability;
    line.spacing = 1.8f;
    parts.line = &line;

    // Held in front of the body: 0.55 forward lies outside the capsule's radius of 0.4.
    Engine::GameObject& carried = PrefabKit::Child(s, body.transform(), "CarriedMoney", {0, 0.95f, 0.55f});
    auto& stack = carried.AddComponent<IdleArcade::StuffBundleController>();
    stack.stuffStackTemplate = EconomyPrefabs::BanknoteTemplate();
    stack.valuePerStuffStack = EconomyPrefabs::kValuePerStack;
    stack.isSave = false;  // the money itself is the stored value
    // The stack sways as the player starts, turns and stops.
    stack.usingSwingingEffect = true;
    stack.swingingMat = std::make_shared<Engine::Material>(glm::vec4(1));  // the stacks keep their own colour
    stack.swingingMat->SetName("CarriedMoneySway");
    IdleArcade::SubBundle grid;
    grid.bundleDirectionObject = &carried.transform();
    // A single row of 40 places; at 0.11 apart, the first and last are 39 * 0.11 = 4.29 apart.
    grid.size = glm::ivec3(1, 1, 40);
    grid.spacing = glm::vec3(0, 0, 0.11f);
    // The list stores a copy, so grid must be complete before this line.
    stack.subBundleList.push_back(grid);
    parts.carried = &stack;
    // The body stays out while the character is hidden (cleaning): the stack hides with the character.
    auto& hidesWithPlayer = carried.AddComponent<Engine::VisibleWith>();
    hidesWithPlayer.target = &player;
    // The stack's places, its spare items and those arriving: all come below this object.
    hidesWithPlayer.arrivalsRoom = 192;
    // Ties the visible stack to the stored money, which is why the stack does not save itself.
    auto& sync = carried.AddComponent<Lodgecraft::MoneyStackController>();
    sync.moneyStorage = values.money;
    sync.stuffBundleController = &stack;

    auto& activator = body.AddComponent<TriggerSlotActivator>();
    activator.moneyStorage = values.money;
    activator.moneyBundleController = &stack;
    activator.leadingProgressDuration = values.leadingProgressDuration;
    activator.joystick = parts.joystickData;
    activator.enteringRoomProgressDuration = values.enteringRoomProgressDuration;
    // Without a bank the clips stay unset and parts.footSteps stays empty. A bank that is given
    // must hold takeGuests and unlockSlot, which are used unchecked; handOver and noteOut may be
    // null.
    if (sounds) {
        activator.takingGuestSound = sounds->takeGuests->Clip();
        activator.unlockingSlotSound = sounds->unlockSlot->Clip();
        if (sounds->handOver) activator.handOverSound = sounds->handOver->Clip();
        if (sounds->noteOut) activator.noteOutSound = sounds->noteOut->Clip();
    }
    // A child of the body, so the circle travels with the walker; the 0.06 lifts it clear of the
    // floor plane.
    activator.circleProgressUI = &ProgressCirclePrefab::Build(s, body.transform(), {0, 0.06f, 0}, 0.75f);
    parts.activator = &activator;

    // Added before the footsteps and the joystick control because both are given this animator.
    auto& animator = player.AddComponent<Engine::Animator>();
    if (sounds) parts.footSteps = &CharacterSounds::AddFootsteps(s, player, animator, sounds->footStep);
    // The activator sits on the body but its player component sits on the character, so this link
    // can only be made once both exist.
    activator.player = &player.AddComponent<PlayerController>();
    auto& controller = player.AddComponent<Quillon::ForceBasedCharacterController>();
    // The controller is a component of the character, yet the Rigidbody it gets is the body's.
    controller.rb = &rb;
    controller.speed = kWalkSpeed;
    parts.controller = &controller;
    // An empty object that serves as the container for the ragdoll controller.
    Engine::GameObject& ragdoll = PrefabKit::Child(s, player.transform(), "Ragdoll");
    auto& dragdoll = player.AddComponent<Quillon::DragdollController>();
    dragdoll.dragdollContainer = &ragdoll;
    auto& control = player.AddComponent<Quillon::Template::JoystickCharacterControl>();
    control.input = parts.joystickData;
    control.characterController = &controller;
    control.dragdollController = &dragdoll;
    control.animator = &animator;
    control.isBlockInputPlayer = values.isBlockInputPlayer;
    control.inputDirection = &axes;
    control.moneyStorage = values.money;
    // The controller starts at kWalkSpeed, 6; the control is given the slower kLeadingSpeed, 4,
    // for walking with guests behind.
    control.formallyWalkSpeed = kLeadingSpeed;
    parts.control = &control;
    return parts;
}

}  // namespace Lodgecraft::Content
