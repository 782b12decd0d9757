#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "characters/MovableNPC.h"
#include "characters/IGuestGroupList.h"
#include "characters/StateMachine.h"
#include "hotel/GuestGroupType.h"
#include "hotel/GuestType.h"
#include "hotel/RoomType.h"
#include "platform/core/Ref.h"

class GuestTriggerSlot;

namespace Engine {
class GameObject;
}

namespace Lodgecraft {

class ActionInRoomController;
class CheckInReception;
class GuestController;
class StaffController;

// A guest group: an invisible leader that walks the hotel (queue, following line, room, exit) with
// its guests following their formation markers. It is in exactly one IGuestGroupList at a time.
class GuestGroupController : public MovableNPC {
public:
    // One member, editor-set.
    struct GuestInfo {
        GuestType type = GuestType::Male1;
        Engine::Ref<GuestController> guestController;
        Engine::Ref<Engine::GameObject> positionInGroup;  // moves with the group: the member's place
    };

private:
    // Declared before the states, which refer to them.
    Quillon::StateMachine::ActionBehaviour m_MoveToWaitingPointBehaviour;
    Quillon::StateMachine::ActionBehaviour m_WaitingInLineBehaviour;
    Quillon::StateMachine::ActionBehaviour m_TrackingObjectBehaviour;
    Quillon::StateMachine::ActionBehaviour m_ActionInRoomBehaviour;

public:
    Quillon::StateMachine::State moveToWaitingPointState{m_MoveToWaitingPointBehaviour};
    Quillon::StateMachine::State waitingInLineState{m_WaitingInLineBehaviour};
    Quillon::StateMachine::State trackingObjectState{m_TrackingObjectBehaviour};
    Quillon::StateMachine::State actionInRoomState{m_ActionInRoomBehaviour};

    std::vector<GuestInfo> guestInfos;  // editor-set; its length is the head count
    GuestGroupType type = GuestGroupType::Couple;  // editor-set
    bool isVip = false;  // editor-set
    Engine::Ref<GuestTriggerSlot> guestTriggerSlot;  // found among the children at creation
    Engine::Ref<CheckInReception> checkInReception;  // found at creation
    glm::vec3 movementVector{0};
    Engine::Ref<Engine::GameObject> trackingObject;  // set by the following line
    Engine::Ref<IGuestGroupList> currentGuestGroupList;
    Engine::Ref<ActionInRoomController> actionInRoomController;  // set by the room while the group is in it
    bool staffHasMarkToLead = false;  // a staff member has chosen this group; cleared by the desk
    // The staff member whose mark it is (set with the mark by the staff member), so that a mark
    // left behind by a fetch that has ended can be told from a live one.
    Engine::Ref<StaffController> staffMarkOwner;
    bool staffMarkOwned = false;
    RoomType usingRoomType = RoomType::Normal;  // set by the room; selects the charge

    // Leaves the current list (which reacts first) and joins the new one.
    void JoinList(IGuestGroupList& guestGroupList);
    int GetPeopleAmount() const { return static_cast<int>(guestInfos.size()); }
    // The first member of that role in list order, or null.
    const GuestInfo* GetGuestInfoByType(GuestType guestType) const;

    GuestGroupType Type() const { return type; }
    bool IsVip() const { return isVip; }
    void SetIsVip(bool value) { isVip = value; }
    glm::vec3 MovementVector() const { return movementVector; }
    void SetMovementVector(const glm::vec3& value) { movementVector = value; }

    void SetMoveDirection(const glm::vec3& movement) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    void DefineStates() override;
    // The leader is invisible: one that cannot get to its place in the queue or to the exit is put
    // there, and its guests walk after it.
    StallAction OnMoveStalled(float distanceLeft) override;
    float StallSeconds() const override { return 3.0f; }

private:
    void OrderMembersToFollow();
    void ShowGuestTriggerSlot(bool show);
    bool IsInCheckInReception() const;
    void OnReachedWaitingPoint();

    // How near the leader comes to its place in the queue before it waits there, and how far it
    // may then stand from it before it walks back.
    static constexpr float kPlaceReach = 0.1f;
    static constexpr float kPlaceTolerance = 0.15f;
    float m_WalkingReach = -1;  // the reach distance to restore after a walk to a queue place

    Engine::Ref<Engine::GameObject> m_GuestsHolder;  // the guests' object once moved out of the group
    Engine::Event<>::Token m_ReachToken = 0;
};

}  // namespace Lodgecraft
