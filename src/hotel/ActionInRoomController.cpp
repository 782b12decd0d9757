#include "hotel/ActionInRoomController.h"

#include "hotel/GameConfigs.h"
#include "hotel/GuestGroupController.h"

namespace Lodgecraft {

void ActionInRoomController::PlayAnimation(GuestGroupController&) {
    // The stay sequences (couple, family, party) start here.
}

int ActionInRoomController::GetRoomCharge(const GuestGroupController& guestGroup) const {
    if (!gameConfigs) return 0;
    return gameConfigs->PerGuestPrice(guestGroup.usingRoomType, guestGroup.IsVip()) * guestGroup.GetPeopleAmount();
}

}  // namespace Lodgecraft
