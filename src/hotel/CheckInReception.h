#pragma once
#include <vector>

#include "characters/IGuestGroupList.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Engine {
class GameObject;
}

namespace Lodgecraft {

class GuestGroupController;

// The check-in queue. Groups occupy positions 0..n-1 without gaps, in the order they joined.
class CheckInReception final : public Engine::Component, public IGuestGroupList {
public:
    std::vector<Engine::Ref<Engine::GameObject>> waitingSlots;  // editor-set, the front first
    std::vector<Engine::Ref<GuestGroupController>> waitingGuests;  // as long as waitingSlots; null = free
    Engine::Ref<Engine::GameObject> direction;  // editor-set: the facing of every waiting group

    void Awake() override;

    // Takes the first free position and points the group's target there; does nothing when full.
    void AddGuest(GuestGroupController& guest) override;
    // Frees the group's position and moves the groups behind it up.
    void RemoveGuest(GuestGroupController& guest) override;
    // The first group in queue order that waits in line and is not marked by a staff member
    // (nor is `except`). A mark whose fetch has ended is dropped on the way.
    GuestGroupController* GetWaitingGuestGroup(const GuestGroupController* except = nullptr) const;
    // Positions that hold a group.
    int OccupiedCount() const;

    const std::vector<Engine::Ref<Engine::GameObject>>& WaitingSlots() const { return waitingSlots; }
    void SetWaitingSlots(std::vector<Engine::Ref<Engine::GameObject>> value);
    const std::vector<Engine::Ref<GuestGroupController>>& WaitingGuests() const { return waitingGuests; }
    void SetWaitingGuests(std::vector<Engine::Ref<GuestGroupController>> value) { waitingGuests = std::move(value); }
    Engine::GameObject* Direction() const { return direction.Get(); }
    void SetDirection(Engine::GameObject* value) { direction = value; }

private:
    void FitGuestsToSlots();
    void PointTargetAt(GuestGroupController& guest, int index) const;

    // RemoveGuest's list of who stays, kept between calls (a nested call gets its own).
    std::vector<GuestGroupController*> m_Remaining;
    int m_RemoveDepth = 0;
};

}  // namespace Lodgecraft
