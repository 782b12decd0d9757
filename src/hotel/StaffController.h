#pragma once
#include <memory>

#include <glm/vec3.hpp>

// MovableNPC.h needs the complete Animator for its inline SetAnimator.
#include "platform/anim/Animator.h"
#include "characters/FollowingLineController.h"
#include "characters/MovableNPC.h"
#include "characters/StateMachine.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

namespace Quillon {
class PPrefFloat;
}

namespace Lodgecraft {

class CheckInReception;
class CircleProgressUI;
class GuestGroupController;
class RoomController;
class RoomManager;
class StaffManager;

// A hired staff member: fetches waiting groups from the desk into its own line, leads them to free
// rooms, cleans messy rooms, and walks the shared patrol circuit when there is nothing to do.
// Fetching comes before delivering, delivering before cleaning. Work is chosen when it starts, at
// the end of every step, and every frame while patrolling or while a target stops being suitable.
class StaffController : public MovableNPC {
private:
    // Declared before the states, which refer to them.
    Quillon::StateMachine::ActionBehaviour m_PatrolBehaviour;
    Quillon::StateMachine::ActionBehaviour m_FindGuestBehaviour;
    Quillon::StateMachine::ActionBehaviour m_FindAvailableRoomBehaviour;
    Quillon::StateMachine::ActionBehaviour m_FindMessyRoomBehaviour;

public:
    Quillon::StateMachine::State patrolState{m_PatrolBehaviour};
    Quillon::StateMachine::State findGuestState{m_FindGuestBehaviour};
    Quillon::StateMachine::State findAvailableRoomState{m_FindAvailableRoomBehaviour};
    Quillon::StateMachine::State findMessyRoomState{m_FindMessyRoomBehaviour};

    // Editor-set (on the staff template).
    Engine::Ref<CircleProgressUI> circleProgressUI;
    std::shared_ptr<Quillon::PPrefFloat> leadingProgressDuration;       // before a group follows
    std::shared_ptr<Quillon::PPrefFloat> enteringRoomProgressDuration;  // before a group enters a room
    float takeGuestReachThreshold = 1.0f;  // arrival distance at a group
    float enterRoomReachThreshold = 1.0f;  // arrival distance at a room's entry point
    float patrolSpeed = 3.0f;
    float formallySpeed = 4.0f;  // while leading guests
    // Recorded at creation: the agent's speed and the reach threshold.
    float normalSpeed = 0.0f;
    float normalReachThreshold = 0.0f;

    Engine::Ref<RoomController> targetRoomController;
    int currentWayPointIndex = 0;

    // Found at creation.
    Engine::Ref<CheckInReception> checkInReception;
    Engine::Ref<StaffManager> staffManager;
    Engine::Ref<RoomManager> roomManager;
    Engine::Ref<FollowingLineController> followingLineController;  // this member's own line

    // The group being fetched. Setting none clears the old target's mark; setting a group marks it,
    // so that no other staff member chooses it.
    GuestGroupController* TargetGuestGroup() const { return targetGuestGroup.Get(); }
    void SetTargetGuestGroup(GuestGroupController* value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // 0 at 0.1 and below; else the length while the line is empty, 2 while leading guests.
    void SetMoveDirection(const glm::vec3& moveVector) override;

    // Chooses the next job by priority and enters its state (HandleInputToChooseState).
    void HandleInputToChooseState();

    float ReachThreshold() const { return reachThreshold; }

protected:
    void DefineStates() override;

private:
    using Step = void (StaffController::*)();

    void PatrolEnable();
    void WalkToNextWayPoint();
    void FindGuestEnable();
    void FindGuestUpdate();
    void FindAvailableRoomEnable();
    void FindAvailableRoomUpdate();
    void FindMessyRoomEnable();
    void FindMessyRoomUpdate();
    void OnReachedMessyRoom();

    void TakeGuest();
    void HandOverGuest();

    void RunProgressCircle(float duration, Step completion);
    void StopProgressCircle();
    Engine::Routine CR_ProgressCircle(float duration, Step completion);

    // Places the marker at `where` and walks there; arriving runs `onReached` (through the progress
    // circle for taking a group and handing one over).
    void WalkTo(const glm::vec3& where, Step onReached);
    // To the entry of the target room, with the room's reach threshold; without one, stays put.
    void WalkToTargetRoom(Step onReached);
    void OnReached();
    void SetAgentSpeed(float speed);
    static float Seconds(const std::shared_ptr<Quillon::PPrefFloat>& value);

    Engine::Ref<GuestGroupController> targetGuestGroup;
    Engine::Ref<GuestGroupController> m_ChosenGuestGroup;  // handed to the find-guest state as it starts
    Step m_OnReached = nullptr;
    Engine::Event<>::Token m_ReachedToken = 0;
    bool m_ReachedSubscribed = false;
    int m_ImmediateArrivals = 0;  // patrol waypoints reached within one call, to stop a loop
    Engine::RoutineHandle m_CircleRoutine;
};

}  // namespace Lodgecraft
