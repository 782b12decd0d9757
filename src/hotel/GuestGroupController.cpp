#include "hotel/GuestGroupController.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "characters/IGuestGroupList.h"
#include "hotel/ActionInRoomController.h"
#include "hotel/CheckInReception.h"
#include "hotel/GuestController.h"
#include "hotel/GuestTriggerSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshAgent.h"

namespace Lodgecraft {

void GuestGroupController::JoinList(IGuestGroupList& guestGroupList) {
    if (IGuestGroupList* old = currentGuestGroupList.Get()) old->RemoveGuest(*this);
    currentGuestGroupList = &guestGroupList;
    guestGroupList.AddGuest(*this);
}

const GuestGroupController::GuestInfo* GuestGroupController::GetGuestInfoByType(GuestType guestType) const {
    for (const GuestInfo& info : guestInfos) {
        if (info.type == guestType) return &info;
    }
    return nullptr;
}

void GuestGroupController::SetMoveDirection(const glm::vec3& movement) {
    movementVector = glm::length(movement) > 0.1f ? movement : glm::vec3(0);
}

void GuestGroupController::Awake() {
    checkInReception = scene().FindObjectOfType<CheckInReception>();
    guestTriggerSlot = GetComponentInChildren<GuestTriggerSlot>(true);
    // Not pickable before it waits in the queue, not even in the frame it appears.
    ShowGuestTriggerSlot(false);
    for (GuestInfo& info : guestInfos) {
        if (GuestController* guest = info.guestController.Get()) guest->guestGroupController = this;
    }
    MovableNPC::Awake();
}

void GuestGroupController::Start() {
    CheckInReception* desk = checkInReception.Get();
    if (!desk) {
        Engine::Log::Error("Guest group '{}' found no CheckInReception in the scene; add the check-in desk before "
                           "spawning groups",
                           gameObject().Name());
    } else {
        JoinList(*desk);
        StartState(moveToWaitingPointState);
    }
    // From now on the guests walk on their own instead of being carried by the group object.
    if (guestInfos.empty() || !guestInfos.front().guestController) return;
    Engine::Transform* holder = guestInfos.front().guestController->transform().Parent();
    if (!holder || holder == &transform()) {
        Engine::Log::Warning("Guest group '{}' keeps its guests directly under itself; put them under one holder "
                             "object so that they can walk on their own",
                             gameObject().Name());
        return;
    }
    holder->SetParent(transform().Parent(), true);
    m_GuestsHolder = &holder->gameObject();
}

void GuestGroupController::OnDestroy() {
    if (Engine::GameObject* holder = m_GuestsHolder.Get(); holder && !holder->IsPendingDestroy()) {
        scene().DestroyImmediate(holder);
    }
    MovableNPC::OnDestroy();
}

bool GuestGroupController::IsInCheckInReception() const {
    IGuestGroupList* list = currentGuestGroupList.Get();
    return list && list == static_cast<IGuestGroupList*>(checkInReception.Get());
}

void GuestGroupController::ShowGuestTriggerSlot(bool show) {
    if (GuestTriggerSlot* slot = guestTriggerSlot.Get()) slot->gameObject().SetActive(show);
}

void GuestGroupController::OrderMembersToFollow() {
    for (GuestInfo& info : guestInfos) {
        GuestController* guest = info.guestController.Get();
        if (!guest) continue;
        guest->trackingObject = info.positionInGroup;
        guest->StartState(guest->followingGroupState);
    }
}

void GuestGroupController::OnReachedWaitingPoint() {
    OnReachedTarget.Unsubscribe(m_ReachToken);
    m_ReachToken = 0;
    // Only a move of this state leads into the queue.
    if (IsSameState(moveToWaitingPointState)) StartState(waitingInLineState);
}

MovableNPC::StallAction GuestGroupController::OnMoveStalled(float distanceLeft) {
    Engine::GameObject* t = Target();
    Engine::NavMeshAgent* agent = Agent();
    if (!t || !agent || !IsSameState(moveToWaitingPointState)) return StallAction::KeepTrying;
    if (agent->Warp(t->transform().Position())) {
        Engine::Log::Info("Guest group '{}' got no closer to its place ({:.2f} m short) and is put there", gameObject().Name(),
                          distanceLeft);
        return StallAction::Arrive;  // as near as the mesh lets it stand
    }
    return StallAction::KeepTrying;
}

void GuestGroupController::DefineStates() {
    m_MoveToWaitingPointBehaviour.SetOnEnable([this] {
        OrderMembersToFollow();
        ShowGuestTriggerSlot(false);
        if (m_ReachToken) OnReachedTarget.Unsubscribe(m_ReachToken);
        m_ReachToken = OnReachedTarget.Subscribe([this] { OnReachedWaitingPoint(); });
        // A place in the queue is reached, not nearly reached: the places are spaced for the
        // deepest group, and whoever comes to fetch the group walks to where it waits. (Without
        // an agent to walk with, nearly is all a group gets.)
        m_WalkingReach = reachThreshold;
        const Engine::NavMeshAgent* agent = Agent();
        if (IsInCheckInReception() && agent && agent->IsActiveAndEnabled()) reachThreshold = std::min(reachThreshold, kPlaceReach);
        // Last: a move that ends at once switches to waiting inside this call.
        MoveToTarget();
    });
    m_MoveToWaitingPointBehaviour.SetOnDisable([this] {
        if (m_ReachToken) OnReachedTarget.Unsubscribe(m_ReachToken);
        m_ReachToken = 0;
        if (m_WalkingReach >= 0) reachThreshold = m_WalkingReach;
        m_WalkingReach = -1;
        ShowGuestTriggerSlot(true);
    });

    m_WaitingInLineBehaviour.SetOnEnable([this] {
        const bool atDesk = IsInCheckInReception();
        ShowGuestTriggerSlot(atDesk);
        // The leader holds its place: it walks the last few centimetres, and back if something
        // pushes it.
        Engine::NavMeshAgent* agent = Agent();
        Engine::GameObject* t = Target();
        if (atDesk && agent && agent->IsActiveAndEnabled() && t) agent->SetDestination(t->transform().Position());
    });
    m_WaitingInLineBehaviour.SetOnDisable([this] {
        if (IsInCheckInReception()) ShowGuestTriggerSlot(false);
    });
    m_WaitingInLineBehaviour.SetOnUpdate([this] {
        Engine::GameObject* t = Target();
        if (!t) return;
        transform().SetRotation(Engine::Math::RotateTowards(transform().Rotation(), t->transform().Rotation(), 10.0f));
        // Shoved off its place (a staff member reaching in): back to it, one group per place.
        Engine::NavMeshAgent* agent = Agent();
        if (!agent || !agent->IsActiveAndEnabled() || agent->HasPath() || !IsInCheckInReception()) return;
        glm::vec3 off = t->transform().Position() - transform().Position();
        off.y = 0;
        if (glm::length(off) > kPlaceTolerance) agent->SetDestination(t->transform().Position());
    });

    m_TrackingObjectBehaviour.SetOnEnable([this] {
        FollowTarget();
        OrderMembersToFollow();
        ShowGuestTriggerSlot(false);
    });
    m_TrackingObjectBehaviour.SetOnDisable([this] {
        // Walk on to where the leader's point last was.
        MoveToTarget();
        ShowGuestTriggerSlot(true);
    });
    m_TrackingObjectBehaviour.SetOnUpdate([this] {
        Engine::GameObject* t = Target();
        Engine::GameObject* tracked = trackingObject.Get();
        if (t && tracked) t->transform().SetPosition(tracked->transform().Position());
    });

    m_ActionInRoomBehaviour.SetOnEnable([this] {
        ShowGuestTriggerSlot(false);
        if (Engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(false);
        if (ActionInRoomController* stay = actionInRoomController.Get()) stay->PlayAnimation(*this);
    });
    m_ActionInRoomBehaviour.SetOnDisable([this] {
        ShowGuestTriggerSlot(true);
        if (Engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(true);
    });
}

}  // namespace Lodgecraft
