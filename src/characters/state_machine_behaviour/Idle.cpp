/*
 * Sends the zero direction and zero blend again on each update, not just once on entry; either
 * receiver may be absent.
 */
#include "characters/state_machine_behaviour/Idle.h"

#include "characters/ForceBasedCharacterController.h"
#include "platform/anim/Animator.h"

namespace Quillon::StateMachineBehaviour {

void Idle::UpdateBehaviour() {
    if (auto* controller = characterController.Get()) controller->SetMoveDirection(glm::vec3(0));
    if (auto* anim = animator.Get()) anim->SetFloat(MovingBlendKey, 0.0f);
}

}  // namespace Quillon::StateMachineBehaviour
