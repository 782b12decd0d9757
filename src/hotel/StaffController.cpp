#include "hotel/StaffController.h"

#include <cmath>

#include "characters/FollowingLineController.h"
#include "framework/persistent/PPrefFloat.h"
#include "hotel/CheckInReception.h"
#include "hotel/CleanRoomController.h"
#include "hotel/GuestGroupController.h"
#include "hotel/RoomController.h"
#include "hotel/RoomManager.h"
#include "hotel/StaffManager.h"
#include "idle_arcade/CircleProgressUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "ui/visibility/CanvasGroupVisibility.h"

namespace Lodgecraft {

void StaffController::Awake() {
    checkInReception = scene().FindObjectOfType<CheckInReception>(true);
    staffManager = scene().FindObjectOfType<StaffManager>(true);
    roomManager = scene().FindObjectOfType<RoomManager>(true);
    followingLineController = GetComponent<FollowingLineController>();
    if (!followingLineController) {
        Engine::Log::Error("StaffController '{}' has no FollowingLineController beside it; give the staff template its own line", name());
    }
    MovableNPC::Awake();
    normalReachThreshold = reachThreshold;
    if (Engine::NavMeshAgent* agent = Agent()) normalSpeed = agent->Speed();
}

void StaffController::Start() { HandleInputToChooseState(); }

void StaffController::OnDestroy() {
    // A group marked by a member that goes would never be chosen by anyone again.
    SetTargetGuestGroup(nullptr);
    MovableNPC::OnDestroy();
}

void StaffController::SetTargetGuestGroup(GuestGroupController* value) {
    if (targetGuestGroup.Get() == value) return;
    if (!value) {
        if (GuestGroupController* old = targetGuestGroup.Get()) old->staffHasMarkToLead = false;
    } else {
        value->staffHasMarkToLead = true;
    }
    targetGuestGroup = value;
}

void StaffController::SetMoveDirection(const glm::vec3& moveVector) {
    Engine::Animator* a = animator();
    if (!a) return;
    const float length = glm::length(moveVector);
    const bool leading = followingLineController && !followingLineController->IsEmpty();
    a->SetFloat(movingBlendKey, length <= 0.1f ? 0.0f : (leading ? 2.0f : length));
}

void StaffController::DefineStates() {
    m_PatrolBehaviour.SetOnEnable([this] { PatrolEnable(); });
    m_PatrolBehaviour.SetOnUpdate([this] { HandleInputToChooseState(); });
    m_PatrolBehaviour.SetOnDisable([this] { SetAgentSpeed(normalSpeed); });

    m_FindGuestBehaviour.SetOnEnable([this] { FindGuestEnable(); });
    m_FindGuestBehaviour.SetOnUpdate([this] { FindGuestUpdate(); });
    m_FindGuestBehaviour.SetOnDisable([this] { SetTargetGuestGroup(nullptr); });

    m_FindAvailableRoomBehaviour.SetOnEnable([this] { FindAvailableRoomEnable(); });
    m_FindAvailableRoomBehaviour.SetOnUpdate([this] { FindAvailableRoomUpdate(); });

    m_FindMessyRoomBehaviour.SetOnEnable([this] { FindMessyRoomEnable(); });
    m_FindMessyRoomBehaviour.SetOnUpdate([this] { FindMessyRoomUpdate(); });
}

void StaffController::HandleInputToChooseState() {
    FollowingLineController* line = followingLineController.Get();
    // 1. Fetch another group while the line has room.
    if (line && !line->IsFull() && checkInReception) {
        if (GuestGroupController* waiting = checkInReception->GetWaitingGuestGroup()) {
            // The state's start marks it, after leaving the state has cleared the previous target.
            m_ChosenGuestGroup = waiting;
            StartState(findGuestState);
            return;
        }
    }
    // 2. Deliver the first led group to a free room.
    if (line && line->GetFirstGuestGroup() && roomManager) {
        if (RoomController* room = roomManager->FindAvailableRoom()) {
            targetRoomController = room;
            StartState(findAvailableRoomState);
            return;
        }
    }
    // 3. Clean the first messy room, unless someone is cleaning it already.
    if (roomManager) {
        RoomController* messy = roomManager->FindMessyRoom();
        if (messy && !messy->CleanerIsWorking()) {
            targetRoomController = messy;
            StartState(findMessyRoomState);
            return;
        }
    }
    // 4. Nothing to do.
    if (!IsSameState(patrolState)) StartState(patrolState);
}

// ---- patrol ----

void StaffController::PatrolEnable() {
    m_OnReached = nullptr;  // a walk of the previous state may still arrive
    SetAgentSpeed(patrolSpeed);
    reachThreshold = normalReachThreshold;
    m_ImmediateArrivals = 0;
    WalkToNextWayPoint();
}

void StaffController::WalkToNextWayPoint() {
    StaffManager* manager = staffManager.Get();
    if (!manager || manager->patrolWayPoints.empty()) return;
    const auto& points = manager->patrolWayPoints;
    const int count = static_cast<int>(points.size());
    if (currentWayPointIndex < 0 || currentWayPointIndex >= count) currentWayPointIndex = 0;
    Engine::GameObject* point = points[static_cast<std::size_t>(currentWayPointIndex)].Get();
    currentWayPointIndex = (currentWayPointIndex + 1) % count;
    // A circuit whose points all lie within reach of each other would go round inside one call.
    if (++m_ImmediateArrivals > count) return;
    if (!point) return;
    WalkTo(point->transform().Position(), &StaffController::WalkToNextWayPoint);
    m_ImmediateArrivals = 0;
}

// ---- find guest ----

void StaffController::FindGuestEnable() {
    m_OnReached = nullptr;  // a walk of the previous state may still arrive
    SetTargetGuestGroup(m_ChosenGuestGroup.Get());
    m_ChosenGuestGroup = nullptr;
    reachThreshold = takeGuestReachThreshold;
    GuestGroupController* group = TargetGuestGroup();
    if (!group) return;  // the update chooses again
    WalkTo(group->transform().Position(), &StaffController::TakeGuest);
}

void StaffController::FindGuestUpdate() {
    GuestGroupController* group = TargetGuestGroup();
    if (!group || !group->IsSameState(group->waitingInLineState)) HandleInputToChooseState();
}

void StaffController::TakeGuest() {
    GuestGroupController* group = TargetGuestGroup();
    FollowingLineController* line = followingLineController.Get();
    if (group && line && !line->IsFull() && group->IsSameState(group->waitingInLineState)) {
        group->JoinList(*line);
        SetTargetGuestGroup(nullptr);
        SetAgentSpeed(formallySpeed);
    }
    HandleInputToChooseState();
}

// ---- find available room ----

void StaffController::FindAvailableRoomEnable() { WalkToTargetRoom(&StaffController::HandOverGuest); }

void StaffController::FindAvailableRoomUpdate() {
    RoomController* room = targetRoomController.Get();
    if (!room || !room->IsAvailable()) HandleInputToChooseState();
}

void StaffController::HandOverGuest() {
    RoomController* room = targetRoomController.Get();
    FollowingLineController* line = followingLineController.Get();
    GuestGroupController* first = line ? line->GetFirstGuestGroup() : nullptr;
    if (room && room->IsAvailable() && first) {
        first->JoinList(*room);
        targetRoomController = nullptr;
    }
    if (line && line->IsEmpty()) SetAgentSpeed(normalSpeed);
    HandleInputToChooseState();
}

// ---- find messy room ----

void StaffController::FindMessyRoomEnable() { WalkToTargetRoom(&StaffController::OnReachedMessyRoom); }

void StaffController::FindMessyRoomUpdate() {
    RoomController* room = targetRoomController.Get();
    if (!room || room->CleanerIsWorking() || room->IsClean()) HandleInputToChooseState();
}

void StaffController::OnReachedMessyRoom() {
    RoomController* room = targetRoomController.Get();
    if (!room || room->CleanerIsWorking() || room->IsClean()) return;
    if (CleanRoomController* cleaner = room->CleanRoomController()) cleaner->CleanRoom(gameObject());
}

// ---- moving ----

void StaffController::WalkToTargetRoom(Step onReached) {
    m_OnReached = nullptr;  // a walk of the previous state may still arrive
    reachThreshold = enterRoomReachThreshold;
    RoomController* room = targetRoomController.Get();
    Engine::GameObject* entry = room ? room->GetEntryPoint() : nullptr;
    if (!entry) return;  // the update chooses again
    WalkTo(entry->transform().Position(), onReached);
}

void StaffController::WalkTo(const glm::vec3& where, Step onReached) {
    Engine::GameObject* marker = Target();
    if (!marker) return;
    m_OnReached = onReached;
    if (!m_ReachedSubscribed) {
        // The one handler of this character; the step it runs is replaced before each walk.
        m_ReachedToken = OnReachedTarget.Subscribe([this] { OnReached(); });
        m_ReachedSubscribed = true;
    }
    marker->transform().SetPosition(where);
    MoveToTarget();
}

void StaffController::OnReached() {
    const Step step = m_OnReached;
    if (!step) return;
    if (step == &StaffController::TakeGuest) {
        RunProgressCircle(Seconds(leadingProgressDuration), step);
    } else if (step == &StaffController::HandOverGuest) {
        RunProgressCircle(Seconds(enteringRoomProgressDuration), step);
    } else {
        (this->*step)();
    }
}

void StaffController::SetAgentSpeed(float speed) {
    if (Engine::NavMeshAgent* agent = Agent()) agent->SetSpeed(speed);
}

float StaffController::Seconds(const std::shared_ptr<Quillon::PPrefFloat>& value) { return value ? value->Get() : 0.0f; }

// ---- progress circle ----

void StaffController::StopProgressCircle() {
    if (!m_CircleRoutine) return;
    CircleProgressUI* circle = circleProgressUI.Get();
    if (!circle || !circle->gameObject().ActiveInHierarchy()) return;
    StopRoutine(m_CircleRoutine);
    if (auto* visibility = circle->canvasGroupVisibility.Get()) visibility->Hide();
}

void StaffController::RunProgressCircle(float duration, Step completion) {
    StopProgressCircle();
    m_CircleRoutine = StartRoutine(CR_ProgressCircle(duration, completion));
}

Engine::Routine StaffController::CR_ProgressCircle(float duration, Step completion) {
    if (CircleProgressUI* c = circleProgressUI.Get(); c && c->canvasGroupVisibility) c->canvasGroupVisibility->Show();
    float f = 0;
    while (f < 1.0f) {
        // A duration of 0 or less (or not a number) fills the circle at once.
        f = duration > 0 ? f + scene().GetTime().DeltaTime() / duration : 1.0f;
        if (CircleProgressUI* c = circleProgressUI.Get()) c->SetCoreImageFillAmount(f);
        co_await Engine::NextFrame{};
    }
    if (CircleProgressUI* c = circleProgressUI.Get(); c && c->canvasGroupVisibility) c->canvasGroupVisibility->Hide();
    // Acts on the target group or room current now, whatever state the member is in.
    (this->*completion)();
}

}  // namespace Lodgecraft
