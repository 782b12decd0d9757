#pragma once
#include <memory>
#include "hotel/GuestGroupType.h"
#include "platform/core/Component.h"
#include "platform/event/Event.h"

namespace Lodgecraft {

class GuestGroupController;
struct GameConfigs;

// The room's stay controller: plays a group's stay and takes the room charge.
// Only what rooms and groups call is here so far; the stay sequences are written with the stays.
class ActionInRoomController : public Engine::Component {
public:
    std::shared_ptr<const GameConfigs> gameConfigs;  // editor-set
    Engine::Event<GuestGroupType> OnGuestGroupEnterRoom;
    Engine::Event<GuestGroupType> OnGuestGroupExitRoom;

    // Called by the group when it enters its room state.
    void PlayAnimation(GuestGroupController& guestGroup);
    // The group's head count times the per-guest price of its room type (VIP price for a VIP group).
    int GetRoomCharge(const GuestGroupController& guestGroup) const;
};

}  // namespace Lodgecraft
