#pragma once
#include "characters/MovableNPC.h"
#include "characters/StateMachine.h"
#include "platform/core/Ref.h"

namespace Engine {
class GameObject;
}

namespace Lodgecraft {

class GuestGroupController;

// One member of a guest group: follows its formation marker, or walks where a stay sends it.
class GuestController : public MovableNPC {
private:
    Quillon::StateMachine::ActionBehaviour m_FollowingGroupBehaviour;
    Quillon::StateMachine::ActionBehaviour m_ReachTargetBehaviour;
    Quillon::StateMachine::ActionBehaviour m_ActionInRoomBehaviour;

public:
    Quillon::StateMachine::State followingGroupState{m_FollowingGroupBehaviour};
    Quillon::StateMachine::State reachTargetState{m_ReachTargetBehaviour};
    Quillon::StateMachine::State actionInRoomState{m_ActionInRoomBehaviour};

    Engine::Ref<GuestGroupController> guestGroupController;  // set by the group at creation
    Engine::Ref<Engine::GameObject> trackingObject;  // followed in followingGroupState

protected:
    void DefineStates() override;
    // A walk in a room that gets no closer (furniture, another guest in the way) ends where the
    // guest stands, so that the stay goes on.
    StallAction OnMoveStalled(float distanceLeft) override;
    float StallSeconds() const override { return 3.0f; }

private:
    void TriggerRun();
};

}  // namespace Lodgecraft
