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

private:
    void TriggerRun();
};

}  // namespace Lodgecraft
