/*
 * Starts the cleaning of a room for whoever stands in its slot. Entering reports the character to
 * the room's light and wakes the frame calls; Update then tries every frame until the conditions
 * hold, and leaving clears the character, which sends Update back to sleep.
 */
#include "hotel/RoomTriggerSlot.h"

#include "hotel/CleanRoomController.h"
#include "hotel/RoomController.h"
#include "hotel/RoomLightController.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "platform/core/GameObject.h"

namespace Lodgecraft {

void RoomTriggerSlot::Awake() {
    // References already set are kept. The cleaning controller is not looked up here, and without
    // one Update never cleans.
    if (!roomController) roomController = GetComponentInParent<RoomController>(true);
    if (!roomLightController) roomLightController = GetComponentInParent<RoomLightController>(true);
}

void RoomTriggerSlot::TriggerEnter(Engine::GameObject& go) {
    if (RoomLightController* light = roomLightController.Get()) light->StaffEnter(go);
    currentStaff = &go;
    WakeFrameCalls();
}

void RoomTriggerSlot::TriggerExit(Engine::GameObject& go) {
    if (RoomLightController* light = roomLightController.Get()) light->StaffExit(go);
    currentStaff = nullptr;
}

void RoomTriggerSlot::Update() {
    RoomController* room = roomController.Get();
    Engine::GameObject* staff = currentStaff.Get();
    if (!staff) {
        SleepFrameCalls();  // until someone steps in (TriggerEnter wakes it)
        return;
    }
    CleanRoomController* cleaner = cleanRoomController.Get();
    // Stays awake here, so a room that turns messy while someone stands in the slot is still
    // picked up.
    if (!room || !staff || !cleaner || room->IsClean()) return;
    // Money still landing on the player's stack holds the cleaning back: the player is hidden meanwhile.
    const TriggerSlotActivator* activator = staff->GetComponent<TriggerSlotActivator>();
    if (!activator || !activator->IsAddingMoney()) cleaner->CleanRoom(*staff);
}

}  // namespace Lodgecraft
