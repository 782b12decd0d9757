/*
 * Pairs guest groups with points by index: the group at place i tracks point i. Points are made up
 * to the capability at creation and on each change of its value; AddGuest takes the next free
 * place, and RemoveGuest closes the gap by giving the groups behind new points. Callers test
 * IsFull before adding.
 */
#include "characters/FollowingLineController.h"

#include <algorithm>

#include "characters/FollowingPointController.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GuestGroupController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Lodgecraft {

int FollowingLineController::Capability() const { return capability ? capability->Get() : 0; }

void FollowingLineController::Awake() {
    MakePoints();
    if (capability) m_CapabilityToken = capability->ValueChanged.Subscribe([this](Quillon::PPrefInt::ValueChangedData) { MakePoints(); });
}

void FollowingLineController::OnDestroy() {
    // A token of 0 means that no subscription was made.
    if (capability && m_CapabilityToken) capability->ValueChanged.Unsubscribe(m_CapabilityToken);
}

// Without a template no points are made, and AddGuest then refuses groups.
void FollowingLineController::MakePoints() {
    if (!pointTemplate) return;
    while (static_cast<int>(followingPoints.size()) < Capability()) {
        Engine::GameObject& go = scene().Instantiate(pointTemplate, &transform().Root());
        go.SetActive(true);
        auto* point = go.GetComponent<FollowingPointController>();
        if (!point) point = &go.AddComponent<FollowingPointController>();
        // The first point trails the line's own object, and so does a new one whose predecessor is
        // gone.
        Engine::Transform* leader = followingPoints.empty() || !followingPoints.back()
                                        ? &transform()
                                        : &followingPoints.back()->transform();
        point->Init(*leader, spacing, 0.1f);
        followingPoints.emplace_back(point);
    }
}

void FollowingLineController::AddGuest(GuestGroupController& guest) {
    const std::size_t k = guestGroups.size();
    if (k >= followingPoints.size() || !followingPoints[k]) {
        Engine::Log::Error("FollowingLineController '{}' has no point for another group; test IsFull before joining", name());
        return;
    }
    // Set before StartState, so that the state already finds its object when it begins.
    guest.trackingObject = &followingPoints[k]->gameObject();
    guest.StartState(guest.trackingObjectState);
    guestGroups.emplace_back(&guest);
}

// Removing A from A, B, C puts B on point 0 and C on point 1. Only the tracked object changes;
// their states run on. A group that is not in the line changes nothing.
void FollowingLineController::RemoveGuest(GuestGroupController& guest) {
    auto it = std::find(guestGroups.begin(), guestGroups.end(), &guest);
    if (it == guestGroups.end()) return;
    guestGroups.erase(it);
    for (std::size_t i = 0; i < guestGroups.size() && i < followingPoints.size(); ++i) {
        if (auto* g = guestGroups[i].Get(); g && followingPoints[i]) g->trackingObject = &followingPoints[i]->gameObject();
    }
}

// With no capability value the limit is 0, so even an empty line reads as full.
bool FollowingLineController::IsFull() const { return static_cast<int>(guestGroups.size()) >= Capability(); }
bool FollowingLineController::IsEmpty() const { return guestGroups.empty(); }
GuestGroupController* FollowingLineController::GetFirstGuestGroup() const {
    return guestGroups.empty() ? nullptr : guestGroups.front().Get();
}

}  // namespace Lodgecraft
