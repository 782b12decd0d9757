#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "characters/FollowingLineBase.h"
#include "characters/IGuestGroupList.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"

namespace Lodgecraft {

class GuestGroupController;

// The line of guest groups walking behind a leader (the player or a staff member); one of the lists
// a group can be in. The group in place i walks after point i: joining sets the group's
// `trackingObject` to its point and switches it into its `trackingObjectState` (StartState); when a
// group leaves, the ones behind it move up a point, their states not restarted. The game's line is
// FollowingLineController; the group type is a parameter only so that the line is built below the
// hotel (a Group is a MovableNPC with a public `trackingObject` and `trackingObjectState`).
template <class Group>
class BasicFollowingLine final : public FollowingLineBase, public BasicGuestGroupList<Group> {
public:
    // Capability is raised during the game (upgrades): room for the most a leader may lead.
    void ReserveStorage() override { guestGroups.reserve(kMostGroups); }

    // The line must not be full: callers check IsFull first (a group with no point left is refused,
    // logged).
    void AddGuest(Group& guest) override {
        const std::size_t k = guestGroups.size();
        Engine::GameObject* point = PointObject(k);
        if (!point) {
            Engine::Log::Error("The following line of '{}' is full: check IsFull before a group joins it", gameObject().Name());
            return;
        }
        guest.trackingObject = point;
        guest.StartState(guest.trackingObjectState);
        guestGroups.emplace_back(&guest);
    }

    // Nothing happens for a group not in the line.
    void RemoveGuest(Group& guest) override {
        const auto it = std::find_if(guestGroups.begin(), guestGroups.end(), [&](const Engine::Ref<Group>& g) { return g.Get() == &guest; });
        if (it == guestGroups.end()) return;
        guestGroups.erase(it);
        Prune();
        for (std::size_t i = 0; i < guestGroups.size(); ++i) guestGroups[i]->trackingObject = PointObject(i);
    }

    // The group at the head of the line, or null.
    Group* GetFirstGuestGroup() const {
        for (const auto& g : guestGroups) {
            if (g) return g.Get();
        }
        return nullptr;
    }
    // Groups destroyed while in the line (a level torn down) are not counted.
    std::size_t GroupCount() const override {
        return static_cast<std::size_t>(std::count_if(guestGroups.begin(), guestGroups.end(), [](const Engine::Ref<Group>& g) { return static_cast<bool>(g); }));
    }
    // In line order.
    const std::vector<Engine::Ref<Group>>& GuestGroups() const { return guestGroups; }

private:
    void Prune() {
        guestGroups.erase(std::remove_if(guestGroups.begin(), guestGroups.end(), [](const Engine::Ref<Group>& g) { return !g; }), guestGroups.end());
    }

    static constexpr std::size_t kMostGroups = 8;
    std::vector<Engine::Ref<Group>> guestGroups;
};

using FollowingLineController = BasicFollowingLine<GuestGroupController>;

}  // namespace Lodgecraft
