/*
 * Turns joystick input into a speed and direction for the body controller and into animator
 * parameters. Awake prepares the body, finds the following line and subscribes to the money value;
 * Update then polls the input, the block flag and the line. The carry flag takes a separate path:
 * ApplyCarry runs on money changes, and from Awake and OnEnable.
 */
#include "characters/JoystickCharacterControl.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "characters/DragdollController.h"
#include "characters/FollowingLineBase.h"
#include "characters/ForceBasedCharacterController.h"
#include "characters/VirtualJoyStickSharedData.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

namespace Quillon::Template {

void JoystickCharacterControl::Awake() {
    ForceBasedCharacterController* body = characterController.Get();
    if (!body) {
        Engine::Log::Error("JoystickCharacterControl on '{}' has no characterController: set it to the character's "
                           "ForceBasedCharacterController",
                           gameObject().Name());
    } else {
        // Must be read before the first Update, which overwrites the body's speed.
        originalSpeed = body->Speed();
        body->SetEnabled(true);
    }
    if (DragdollController* ragdoll = dragdollController.Get()) ragdoll->SetEnabled(false);
    if (Engine::Animator* a = animator.Get()) a->SetEnabled(true);
    if (isBlockInputPlayer) isBlockInputPlayer->Set(false);
    // The line is looked up on the rigidbody's object, which need not be the one holding this
    // control.
    if (body && body->Rb()) followingLineController = body->Rb()->gameObject().GetComponent<Lodgecraft::FollowingLineBase>();
    if (moneyStorage) {
        m_MoneyToken = moneyStorage->ValueChanged.Subscribe([this](Quillon::PPrefInt::ValueChangedData) { ApplyCarry(); });
        m_ListeningToMoney = true;
    }
    // The subscription reports later changes only, so the amount already held is applied here.
    ApplyCarry();
}

void JoystickCharacterControl::OnEnable() { ApplyCarry(); }

void JoystickCharacterControl::OnDestroy() {
    // The flag, not the token's value, tells whether there is a subscription to remove.
    if (m_ListeningToMoney && moneyStorage) moneyStorage->ValueChanged.Unsubscribe(m_MoneyToken);
    m_ListeningToMoney = false;
}

Lodgecraft::FollowingLineBase* JoystickCharacterControl::FollowingLine() const { return followingLineController.Get(); }

void JoystickCharacterControl::ApplyCarry() {
    Engine::Animator* a = animator.Get();
    if (!a || !moneyStorage) return;
    const bool carry = moneyStorage->Get() > 0;
    if (a->GetBool("Carry") != carry) a->SetBool("Carry", carry);
}

void JoystickCharacterControl::Update() {
    ForceBasedCharacterController* body = characterController.Get();
    if (!body) return;
    const Lodgecraft::FollowingLineBase* line = followingLineController.Get();
    const bool leading = line && !line->IsEmpty();
    // Set on every update, so the speed follows as soon as the line fills or empties.
    body->SetSpeed(leading ? formallyWalkSpeed : originalSpeed);

    const bool blocked = isBlockInputPlayer && isBlockInputPlayer->Get();
    const glm::vec2 v = blocked || !input ? glm::vec2(0) : input->NormalizedDrag();
    const glm::vec3 flat(v.x, 0, v.y);
    const Engine::GameObject* axes = inputDirection.Get();
    body->SetMoveDirection(axes ? axes->transform().Rotation() * flat : flat);

    if (Engine::Animator* a = animator.Get()) {
        const float length = glm::length(v);
        // A deflection of 0.5 gives 0.5 when walking alone but 2 when leading; at 0.01 or below,
        // leading gives 0.
        a->SetFloat(movingBlendKey, leading ? (length > 0.01f ? 2.0f : 0.0f) : length);
    }
}

}  // namespace Quillon::Template
