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
    float takeGuestReachThreshold = 1.0f;  // arrival distance at a group's centre
    // Standing this close (edge to edge) to any member of the target group is next to it too: the
    // groups before and behind it in the queue keep a staff member far from its centre.
    float takeGuestTouchDistance = 0.5f;
    // A walk that has got no closer for this long is given up, and with it the job (a group's
    // claim, a room); work is chosen again.
    float giveUpSeconds = 4.0f;
    // A group given up on is left to others for this long before this member tries it again.
    float giveUpCooldownSeconds = 5.0f;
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

    // Whether this member stands next to the group: near its centre or touching distance from one
    // of its members.
    bool IsNextToGroup(const GuestGroupController& group) const;
    // A point on the mesh beside the group's formation where this member can stand to take it: the
    // nearest free side, clear of the other groups waiting and of walls; the group's centre when no
    // side is.
    glm::vec3 StandingPointBeside(const GuestGroupController& group) const;
    // False for a mark whose staff member has gone or no longer fetches the group. Marks set by
    // anyone else than a staff member are taken as they are.
    static bool MarkIsLive(const GuestGroupController& group);

protected:
    void DefineStates() override;
    StallAction OnMoveStalled(float distanceLeft) override;
    float StallSeconds() const override { return giveUpSeconds; }

private:
    using Step = void (StaffController::*)();

    void PatrolEnable();
    void WalkToNextWayPoint();
    void FindGuestEnable();
    void FindGuestUpdate();
    void FindGuestDisable();
    void GiveUpTargetGroup();
    void FindAvailableRoomEnable();
    void FindAvailableRoomUpdate();
    void FindMessyRoomEnable();
    void FindMessyRoomUpdate();
    void OnReachedMessyRoom();

    void TakeGuest();
    void HandOverGuest();

    void RunProgressCircle(float duration, Step completion);
    void StopProgressCircle();
    bool CircleRunning() const;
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
    Engine::Ref<GuestGroupController> m_GaveUpOn;  // left to others until m_GaveUpUntil (game time)
    double m_GaveUpUntil = 0;
    Engine::RoutineHandle m_CircleRoutine;
};

}  // namespace Lodgecraft
