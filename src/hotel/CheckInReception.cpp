/*
 * Keeps waiting groups in a queue where entry i of the guests belongs to entry i of the slots.
 * Joining takes the first free entry; leaving closes the gap and restarts the walk of groups whose
 * target has to move. Staff ask for the first group that stands in line unclaimed. The claim
 * itself is stored on the group, and it is cleared when the group joins or leaves.
 */
#include "hotel/CheckInReception.h"

#include <cmath>

#include "hotel/GuestGroupController.h"
#include "hotel/StaffController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Lodgecraft {

namespace {
constexpr float kRestartDistance = 0.3f;

// Height is ignored, so a target and a slot at different heights can still count as the same
// place.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

void CheckInReception::Awake() { FitGuestsToSlots(); }

void CheckInReception::SetWaitingSlots(std::vector<Engine::Ref<Engine::GameObject>> value) {
    waitingSlots = std::move(value);
    FitGuestsToSlots();
}

void CheckInReception::FitGuestsToSlots() {
    // The slots are a public field and may change without the setter, so adding and removing call
    // this again before they index one list by the other. Shrinking drops the entries at the back;
    // growing adds free ones.
    waitingGuests.resize(waitingSlots.size());
    m_Remaining.reserve(waitingSlots.size());  // RemoveGuest keeps at most the queue
}

void CheckInReception::PointTargetAt(GuestGroupController& guest, int index) const {
    Engine::GameObject* t = guest.Target();
    Engine::GameObject* slot = waitingSlots[static_cast<std::size_t>(index)].Get();
    // Without a target or a slot the group keeps its old goal. A missing direction only leaves the
    // facing unchanged.
    if (!t || !slot) return;
    if (Engine::GameObject* d = direction.Get()) t->transform().SetRotation(d->transform().Rotation());
    t->transform().SetPosition(slot->transform().Position());
}

void CheckInReception::AddGuest(GuestGroupController& guest) {
    FitGuestsToSlots();
    guest.staffHasMarkToLead = false;
    guest.staffMarkOwned = false;
    for (std::size_t i = 0; i < waitingGuests.size(); ++i) {
        if (waitingGuests[i]) continue;
        waitingGuests[i] = &guest;
        PointTargetAt(guest, static_cast<int>(i));
        return;
    }
}

void CheckInReception::RemoveGuest(GuestGroupController& guest) {
    FitGuestsToSlots();
    std::vector<GuestGroupController*> nested;
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{++m_RemoveDepth};
    // StartState below can run code that removes another group. Such a nested call must not clear
    // the list the outer loop is still walking, so only the outermost call uses the shared buffer.
    // The destructor of Depth restores the count on every way out.
    std::vector<GuestGroupController*>& remaining = m_RemoveDepth == 1 ? m_Remaining : nested;
    remaining.clear();
    for (auto& entry : waitingGuests) {
        GuestGroupController* g = entry.Get();
        if (g == &guest) {
            guest.staffHasMarkToLead = false;
            guest.staffMarkOwned = false;
            continue;
        }
        if (g) remaining.push_back(g);
    }
    // The whole queue is rewritten before any state starts, so code run by StartState already sees
    // it without gaps. Removing B from A, B, C, free leaves A, C, free, free.
    for (std::size_t i = 0; i < waitingGuests.size(); ++i) {
        waitingGuests[i] = i < remaining.size() ? remaining[i] : nullptr;
    }
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        GuestGroupController& g = *remaining[i];
        Engine::GameObject* t = g.Target();
        Engine::GameObject* slot = waitingSlots[i].Get();
        if (!t || !slot) continue;
        // Compares the target, not the group itself, with the slot. Groups ahead of the one that
        // left already have their target in place and are not restarted.
        if (HorizontalDistance(t->transform().Position(), slot->transform().Position()) <= kRestartDistance) continue;
        PointTargetAt(g, static_cast<int>(i));
        g.StartState(g.moveToWaitingPointState);
    }
}

GuestGroupController* CheckInReception::GetWaitingGuestGroup(const GuestGroupController* except) const {
    for (const auto& entry : waitingGuests) {
        GuestGroupController* g = entry.Get();
        if (!g || g == except) continue;
        // A claim outlives its fetch only through a fault; it must not hide the group for ever.
        if (g->staffHasMarkToLead && !StaffController::MarkIsLive(*g)) {
            g->staffHasMarkToLead = false;
            g->staffMarkOwned = false;
        }
        // A group still walking to its place is passed over, not waited for, so one further back
        // can be returned first.
        if (!g->staffHasMarkToLead && g->IsSameState(g->waitingInLineState)) return g;
    }
    return nullptr;
}

int CheckInReception::OccupiedCount() const {
    int count = 0;
    for (const auto& entry : waitingGuests) count += entry ? 1 : 0;
    return count;
}

}  // namespace Lodgecraft
