/*
 * Prices the slot in Awake, before its Start uses that price as the fallback for the stored one.
 */
#include "idle_arcade/ZoneController.h"

#include "hotel/GameConfigs.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Lodgecraft {

void ZoneController::Awake() {
    auto* slot = GetComponent<IdleArcade::UnlockableSlot>();
    if (!slot) {
        Engine::Log::Error("ZoneController '{}' has no UnlockableSlot beside it; put it on the zone's slot", name());
        return;
    }
    // With neither source the price is 0, so a slot with nothing stored opens at Start.
    slot->Init(isUsingSpecificPrice ? specificPrice : (gameConfigs ? gameConfigs->hotelZoneUnlockingPrice : 0));
}

}  // namespace Lodgecraft
