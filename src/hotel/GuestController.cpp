/*
 * Fills in a guest's three states: following moves the target object onto a tracked marker at each
 * update, reaching walks to the target, and the room state switches off the navigation agent until
 * it ends.
 */
#include "hotel/GuestController.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

namespace Lodgecraft {

void GuestController::TriggerRun() {
    if (Engine::Animator* a = animator()) a->SetTrigger("Run");
}

MovableNPC::StallAction GuestController::OnMoveStalled(float distanceLeft) {
    (void)distanceLeft;
    // Only a walk to a target may end early; a stalled follower keeps trying, since its marker can
    // move again.
    return IsSameState(reachTargetState) ? StallAction::Arrive : StallAction::KeepTrying;
}

void GuestController::DefineStates() {
    m_FollowingGroupBehaviour.SetOnEnable([this] {
        TriggerRun();
        FollowTarget();
    });
    m_FollowingGroupBehaviour.SetOnUpdate([this] {
        Engine::GameObject* t = Target();
        Engine::GameObject* tracked = trackingObject.Get();
        if (t && tracked) t->transform().SetPosition(tracked->transform().Position());
    });

    m_ReachTargetBehaviour.SetOnEnable([this] {
        TriggerRun();
        MoveToTarget();
    });

    m_ActionInRoomBehaviour.SetOnEnable([this] {
        if (Engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(false);
    });
    m_ActionInRoomBehaviour.SetOnDisable([this] {
        if (Engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(true);
    });
}

}  // namespace Lodgecraft
