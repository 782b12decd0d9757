#include "hotel/StaffController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "characters/FollowingLineController.h"
#include "framework/persistent/PPrefFloat.h"
#include "hotel/CheckInReception.h"
#include "hotel/CleanRoomController.h"
#include "hotel/GuestController.h"
#include "hotel/GuestGroupController.h"
#include "hotel/RoomController.h"
#include "hotel/RoomManager.h"
#include "hotel/StaffManager.h"
#include "idle_arcade/CircleProgressUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshHit.h"
#include "platform/nav/NavMeshSystem.h"
#include "ui/visibility/CanvasGroupVisibility.h"

namespace Lodgecraft {
namespace {

// Room left between a staff member and the group's members at its standing point.
constexpr float kStandingGap = 0.1f;
// A standing point pushed further than this by the mesh's edge lies against a wall or furniture.
constexpr float kStandingSnap = 0.2f;
// Members without an agent count as this wide.
constexpr float kMemberRadius = 0.25f;

float Horizontal(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

float RadiusOf(const MovableNPC& character, float fallback) {
    const Engine::NavMeshAgent* agent = character.Agent();
    return agent ? agent->Radius() : fallback;
}

// The smallest edge-to-edge distance from a character of `radius` at `at` to a member of `group`;
// infinity for a group without members.
float GapToMembers(const GuestGroupController& group, const glm::vec3& at, float radius) {
    float gap = std::numeric_limits<float>::infinity();
    for (const GuestGroupController::GuestInfo& info : group.guestInfos) {
        const GuestController* guest = info.guestController.Get();
        if (!guest || !guest->gameObject().ActiveInHierarchy()) continue;
        gap = std::min(gap, Horizontal(guest->transform().Position(), at) - RadiusOf(*guest, kMemberRadius) - radius);
    }
    return gap;
}

}  // namespace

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
    // The old target's mark goes whatever replaces it: a mark is only ever as old as its fetch.
    if (GuestGroupController* old = targetGuestGroup.Get()) {
        if (!old->staffMarkOwned || old->staffMarkOwner.Get() == this) {
            old->staffHasMarkToLead = false;
            old->staffMarkOwned = false;
            old->staffMarkOwner = nullptr;
        }
    }
    if (value) {
        value->staffHasMarkToLead = true;
        value->staffMarkOwned = true;
        value->staffMarkOwner = this;
    }
    targetGuestGroup = value;
}

bool StaffController::MarkIsLive(const GuestGroupController& group) {
    if (!group.staffHasMarkToLead) return false;
    if (!group.staffMarkOwned) return true;
    const StaffController* owner = group.staffMarkOwner.Get();
    return owner && owner->TargetGuestGroup() == &group && owner->IsSameState(owner->findGuestState);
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
    m_FindGuestBehaviour.SetOnDisable([this] { FindGuestDisable(); });

    m_FindAvailableRoomBehaviour.SetOnEnable([this] { FindAvailableRoomEnable(); });
    m_FindAvailableRoomBehaviour.SetOnUpdate([this] { FindAvailableRoomUpdate(); });
    // A hand-over circle belongs to the visit that started it.
    m_FindAvailableRoomBehaviour.SetOnDisable([this] { StopProgressCircle(); });

    m_FindMessyRoomBehaviour.SetOnEnable([this] { FindMessyRoomEnable(); });
    m_FindMessyRoomBehaviour.SetOnUpdate([this] { FindMessyRoomUpdate(); });
}

void StaffController::HandleInputToChooseState() {
    FollowingLineController* line = followingLineController.Get();
    // 1. Fetch another group while the line has room.
    if (line && !line->IsFull() && checkInReception) {
        GuestGroupController* waiting = checkInReception->GetWaitingGuestGroup();
        // The group this member just gave up on is left to the others for a while.
        if (waiting && waiting == m_GaveUpOn.Get() && scene().GetTime().GameTimeExact() < m_GaveUpUntil) {
            waiting = checkInReception->GetWaitingGuestGroup(waiting);
        }
        if (waiting) {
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
    GuestGroupController* group = TargetGuestGroup();
    if (!group) return;  // the update chooses again
    if (IsNextToGroup(*group)) {
        StopMoving();
        RunProgressCircle(Seconds(leadingProgressDuration), &StaffController::TakeGuest);
        return;
    }
    // Not to the group's centre, which its members and the queue around it fill, but to a place
    // beside it where a staff member fits.
    reachThreshold = std::min(normalReachThreshold, takeGuestReachThreshold);
    WalkTo(StandingPointBeside(*group), &StaffController::TakeGuest);
}

void StaffController::FindGuestUpdate() {
    GuestGroupController* group = TargetGuestGroup();
    if (!group || !group->IsSameState(group->waitingInLineState)) {
        HandleInputToChooseState();
        return;
    }
    // Next to the group on the way, wherever the walk was heading: take it from here.
    if (!CircleRunning() && m_OnReached == &StaffController::TakeGuest && IsNextToGroup(*group)) {
        m_OnReached = nullptr;
        StopMoving();
        RunProgressCircle(Seconds(leadingProgressDuration), &StaffController::TakeGuest);
    }
}

void StaffController::FindGuestDisable() {
    // The claim and the circle end with the fetch; nothing of it acts later on another group.
    StopProgressCircle();
    SetTargetGuestGroup(nullptr);
}

void StaffController::GiveUpTargetGroup() {
    GuestGroupController* group = TargetGuestGroup();
    if (!group) return;
    Engine::Log::Info("Staff member '{}' gets no closer to group '{}' and leaves it to others", gameObject().Name(),
                      group->gameObject().Name());
    m_GaveUpOn = group;
    m_GaveUpUntil = scene().GetTime().GameTimeExact() + static_cast<double>(giveUpCooldownSeconds);
    SetTargetGuestGroup(nullptr);
    HandleInputToChooseState();
}

MovableNPC::StallAction StaffController::OnMoveStalled(float distanceLeft) {
    (void)distanceLeft;
    const Step step = m_OnReached;
    m_OnReached = nullptr;  // this walk will not arrive
    if (IsSameState(findGuestState)) {
        GiveUpTargetGroup();
    } else if (IsSameState(patrolState) && step == &StaffController::WalkToNextWayPoint) {
        WalkToNextWayPoint();  // skip a waypoint it cannot get to
    } else {
        // A room's entry it cannot get to, or nothing left to walk for: choose again from here.
        HandleInputToChooseState();
    }
    return StallAction::Abandon;
}

bool StaffController::IsNextToGroup(const GuestGroupController& group) const {
    const glm::vec3 here = transform().Position();
    if (Horizontal(here, group.transform().Position()) < takeGuestReachThreshold) return true;
    return GapToMembers(group, here, RadiusOf(*this, 0.35f)) <= takeGuestTouchDistance;
}

glm::vec3 StaffController::StandingPointBeside(const GuestGroupController& group) const {
    const glm::vec3 centre = group.transform().Position();
    const float ownRadius = RadiusOf(*this, 0.35f);
    // The formation in the group's own frame, from where its members should stand.
    const glm::quat facing = group.transform().Rotation();
    const glm::vec3 right = facing * glm::vec3(1, 0, 0);
    const glm::vec3 forward = facing * glm::vec3(0, 0, 1);
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    float memberRadius = 0;
    for (const GuestGroupController::GuestInfo& info : group.guestInfos) {
        const Engine::GameObject* place = info.positionInGroup.Get();
        const GuestController* guest = info.guestController.Get();
        if (!place) continue;
        const glm::vec3 offset = place->transform().Position() - centre;
        const float x = glm::dot(offset, right);
        const float z = glm::dot(offset, forward);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
        memberRadius = std::max(memberRadius, guest ? RadiusOf(*guest, kMemberRadius) : kMemberRadius);
    }
    const float reach = memberRadius + ownRadius + kStandingGap;
    const float midX = (minX + maxX) * 0.5f;
    const float midZ = (minZ + maxZ) * 0.5f;
    // The sides first (a queue has its neighbours in front and behind), then the front and back.
    const std::array<glm::vec2, 4> sides = {glm::vec2(maxX + reach, midZ), glm::vec2(minX - reach, midZ),
                                            glm::vec2(midX, maxZ + reach), glm::vec2(midX, minZ - reach)};

    auto* nav = scene().GetSystem<Engine::NavMeshSystem>();
    const CheckInReception* desk = checkInReception.Get();
    const glm::vec3 here = transform().Position();
    glm::vec3 best = centre;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const glm::vec2& side : sides) {
        glm::vec3 point = centre + right * side.x + forward * side.y;
        point.y = centre.y;
        if (nav && nav->HasNavMesh()) {
            Engine::NavMeshHit hit;
            if (!nav->SamplePosition(point, 1.0f, hit) || Horizontal(hit.position, point) > kStandingSnap) continue;
            Engine::NavMeshHit wall;
            if (nav->Raycast(centre, hit.position, wall)) continue;  // a wall between it and the group
            point = hit.position;
        }
        // Where another waiting group stands it would only push and be pushed.
        bool crowded = false;
        if (desk) {
            for (const auto& entry : desk->WaitingGuests()) {
                const GuestGroupController* other = entry.Get();
                if (other && other != &group && GapToMembers(*other, point, ownRadius) < 0.0f) crowded = true;
            }
        }
        const float score = Horizontal(here, point) + (crowded ? 100.0f : 0.0f);
        if (score < bestScore) {
            bestScore = score;
            best = point;
        }
    }
    return best;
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

bool StaffController::CircleRunning() const {
    return m_CircleRoutine && scene().Routines().IsRunning(m_CircleRoutine);
}

void StaffController::StopProgressCircle() {
    if (!CircleRunning()) return;
    // The step at its end must not run, whether or not the circle can be seen.
    StopRoutine(m_CircleRoutine);
    m_CircleRoutine = {};
    CircleProgressUI* circle = circleProgressUI.Get();
    if (!circle || !circle->gameObject().ActiveInHierarchy()) return;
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
    m_CircleRoutine = {};  // done: the step below may start another
    (this->*completion)();
}

}  // namespace Lodgecraft
