/*
 * Assembles a complete, wired player in a given scene with one constructor call and keeps pointers
 * to its parts, so that a test can drive and read it. Input travels from the stick into the shared
 * joystick record, which the control component reads; the control is also given the body
 * controller, the ragdoll, the animator and the input axes to work with. The saved values sit on
 * the rig's own memory store, so a test can change one through the rig and the components see it.
 * Keep the rig alive for as long as the scene is stepped.
 */
#pragma once
// The player's character as the level builds it, for tests: a visible object with the animator,
// the body controller, player control and the player marker; a body object (dynamic capsule with
// the following line); the joystick recorder; the input-direction object (identity: screen up is
// world +Z, screen right +X); and the shared values (joystick record, block flag, money, capability).
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "characters/DragdollController.h"
#include "characters/FollowingLineController.h"
#include "characters/FootStepSound.h"
#include "characters/ForceBasedCharacterController.h"
#include "characters/JoystickCharacterControl.h"
#include "characters/PlayerController.h"
#include "characters/VirtualJoyStick.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/MemoryStore.h"
#include "support/characters/TrackingGroup.h"

namespace LcTest {

// The scene owns the objects behind the raw pointers, so they are valid only while it and those
// objects exist; the rig removes nothing when it goes.
struct PlayerRig {
    using Line = Lodgecraft::BasicFollowingLine<TrackingGroup>;

    // Must stay above the three values below: members are initialised in declaration order, and
    // each of them is constructed on this store.
    Engine::MemoryStore store;
    std::shared_ptr<Quillon::PPrefBool> isBlockInputPlayer = std::make_shared<Quillon::PPrefBool>(store, "IsBlockInputPlayer", false);
    std::shared_ptr<Quillon::PPrefInt> moneyStorage = std::make_shared<Quillon::PPrefInt>(store, "Money", 0);
    std::shared_ptr<Quillon::PPrefInt> capability = std::make_shared<Quillon::PPrefInt>(store, "PlayerCapability", 1);
    std::shared_ptr<VirtualJoyStickSharedData> joystick = std::make_shared<VirtualJoyStickSharedData>();

    Engine::GameObject* player = nullptr;  // the visible character
    Engine::GameObject* bodyObject = nullptr;
    Engine::Rigidbody* rb = nullptr;
    Quillon::ForceBasedCharacterController* body = nullptr;
    Quillon::Template::JoystickCharacterControl* control = nullptr;
    Quillon::DragdollController* ragdoll = nullptr;
    Engine::Animator* animator = nullptr;
    Line* line = nullptr;
    VirtualJoyStick* stick = nullptr;

    // The quaternion takes w first, so the default facing (1, 0, 0, 0) is no rotation.
    PlayerRig(Engine::Scene& scene, const glm::vec3& at, const glm::quat& facing = glm::quat(1, 0, 0, 0)) {
        // Held until the constructor returns, so every reference between the components is set
        // before the build ends.
        auto build = scene.Build();
        auto& axes = scene.CreateGameObject("InputDirection");
        stick = &scene.CreateGameObject("Joystick").AddComponent<VirtualJoyStick>();
        stick->data = joystick;

        player = &scene.CreateGameObject("Player");
        player->transform().SetPositionAndRotation(at, facing);
        bodyObject = &scene.CreateGameObject("Body", &player->transform());
        // A zero offset from the parent starts the body exactly at `at`, with the player's facing.
        bodyObject->transform().SetLocalPosition(glm::vec3(0));
        auto& capsule = bodyObject->AddComponent<Engine::CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(2.0f);
        // Half the height of 2 puts the capsule's lower end at 1 - 2 / 2 = 0, so the body's origin
        // is at its feet and `at` is a point on the floor.
        capsule.SetCenter({0, 1.0f, 0});
        rb = &bodyObject->AddComponent<Engine::Rigidbody>();
        // Contacts can push the capsule but not tip it over.
        rb->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
        line = &bodyObject->AddComponent<Line>();
        line->capability = capability;

        animator = &player->AddComponent<Engine::Animator>();
        player->AddComponent<FootStepSound>();
        player->AddComponent<Lodgecraft::PlayerController>();
        body = &player->AddComponent<Quillon::ForceBasedCharacterController>();
        // The rigidbody is on the child object, not beside the controller, so it is handed over
        // explicitly.
        body->rb = rb;
        auto& container = scene.CreateGameObject("Ragdoll", &player->transform());
        ragdoll = &player->AddComponent<Quillon::DragdollController>();
        // An empty object without bones, enough to give the ragdoll controller a container.
        ragdoll->dragdollContainer = &container;
        control = &player->AddComponent<Quillon::Template::JoystickCharacterControl>();
        control->input = joystick;
        control->characterController = body;
        control->dragdollController = ragdoll;
        control->animator = animator;
        control->isBlockInputPlayer = isBlockInputPlayer;
        control->inputDirection = &axes;
        control->moneyStorage = moneyStorage;
    }

    // Taken from the body object, since that is where the rigidbody is; the visible character's
    // own transform may differ from it.
    glm::vec3 Position() const { return bodyObject->transform().Position(); }
    glm::vec3 Forward() const { return bodyObject->transform().Forward(); }
    // The animator parameter is looked up by name, so this text must match the one used by the
    // code that sets it.
    float Blend() const { return animator->GetFloat("MovingBlendKey"); }
};

}  // namespace LcTest
