/*
 * Holds a room's state and announces its changes. A change of the empty or clean flag flows
 * through RecomputeAvailability into SetIsAvailable, which starts the entry point's animation and
 * then fires the event that the room manager and the light listen to. AddGuest and RemoveGuest
 * bracket a group's stay, while Update watches for a group that vanished during it and sleeps when
 * the room holds none. Listeners run inside the setters, so the order in which flags change
 * matters.
 */
#include "hotel/RoomController.h"

#include "hotel/ActionInRoomController.h"
#include "hotel/CleanRoomController.h"
#include "hotel/GameConfigs.h"
#include "hotel/GuestGroupController.h"
#include "hotel/RoomAnimation.h"
#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Lodgecraft {

int RoomController::UnlockingPrice(const GameConfigs& configs, RoomType roomType) {
    switch (roomType) {
        case RoomType::Normal: return configs.normalRoomUnlockingPrice;
        case RoomType::Family: return configs.familyRoomUnlockingPrice;
        case RoomType::Party: return configs.partyRoomUnlockingPrice;
    }
    return 0;
}

void RoomController::ReserveStorage() {
    // The room manager and the room's light listen, the light from its first activation.
    OnAvailableStateChanged.Reserve(4);
}

void RoomController::Awake() {
    roomScaleUpAnimation = GetComponentInChildren<RoomAnimation>(true);
    actionInRoomController = GetComponentInChildren<ActionInRoomController>(true);
    cleanRoomController = GetComponentInChildren<Lodgecraft::CleanRoomController>(true);
    if (!unlockableSlot) unlockableSlot = GetComponentInChildren<IdleArcade::UnlockableSlot>(true);
    if (IdleArcade::UnlockableSlot* slot = unlockableSlot.Get()) {
        slot->Init(gameConfigs ? UnlockingPrice(*gameConfigs, type) : 0);
    }
}

void RoomController::Update() {
    // AddGuest sets the flag and the reference together and RemoveGuest clears both, so a set flag
    // with a null reference means the group was destroyed.
    if (m_HoldsGuest && !currentGuestGroupController) ReleaseVanishedGuest();
    // Nothing to watch until a guest comes (AddGuest wakes it).
    if (!m_HoldsGuest) SleepFrameCalls();
}

void RoomController::ReleaseVanishedGuest() {
    // Cleared before the room turns empty: that can announce it as available, and a listener may
    // hand in the next group at once, which a later reset would wipe out.
    m_HoldsGuest = false;
    currentGuestGroupController = nullptr;
    // The stay had begun, so the room counts as used, as after any stay. Messy before empty: the room
    // must not turn available, even for a moment, before it is cleaned. A room without a cleaning
    // controller could never be cleaned, so it is only freed.
    if (Lodgecraft::CleanRoomController* cleaner = cleanRoomController.Get(); cleaner && !cleaner->IsDestroying()) {
        cleaner->PlayMessyAnimation(m_GuestType);
    }
    if (!isEmpty) SetIsEmpty(true);
}

void RoomController::SetIsEmpty(bool value) {
    if (isEmpty == value) return;
    isEmpty = value;
    RecomputeAvailability();
}

void RoomController::SetIsClean(bool value) {
    if (isClean == value) return;
    isClean = value;
    RecomputeAvailability();
}

// Only the change to unlocked is announced; locking a room again fires nothing, so the manager's
// total stays as it was.
void RoomController::SetIsUnlock(bool value) {
    if (isUnlock == value) return;
    isUnlock = value;
    if (isUnlock) OnRoomUnlocked.Invoke(type);
}

void RoomController::SetIsAvailable(bool value) {
    // Dropping repeats makes every event a real flip, which RoomManager's counting by +1 and -1
    // relies on.
    if (isAvailable == value) return;
    isAvailable = value;
    if (RoomAnimation* animation = roomScaleUpAnimation.Get()) {
        if (isAvailable) animation->ShowEntryPoint();
        else animation->HideEntryPoint();
    }
    OnAvailableStateChanged.Invoke(isAvailable, type);
}

// The unlocked flag goes first, so a listener told that the room is available already finds it
// unlocked. For a new room, clean alone changes nothing; setting empty then fires a single
// availability event.
void RoomController::UnlockRoom() {
    SetIsUnlock(true);
    if (!isClean) SetIsClean(true);
    if (!isEmpty) SetIsEmpty(true);
}

void RoomController::AddGuest(GuestGroupController& guest) {
    // A second group is turned away silently; the caller can tell by looking at
    // currentGuestGroupController.
    if (currentGuestGroupController) return;
    currentGuestGroupController = &guest;
    m_HoldsGuest = true;
    WakeFrameCalls();
    m_GuestType = guest.Type();
    if (Engine::GameObject* t = guest.Target(); t && GetEntryPoint()) {
        t->transform().SetPosition(GetEntryPoint()->transform().Position());
    }
    // Both fields are filled in before StartState, so that the state finds them when it begins.
    guest.actionInRoomController = actionInRoomController;
    guest.usingRoomType = type;
    guest.StartState(guest.actionInRoomState);
    if (isEmpty) SetIsEmpty(false);
}

void RoomController::RemoveGuest(GuestGroupController& guest) {
    // A call for a group that is not the current one is ignored, so it cannot end another group's
    // stay.
    if (currentGuestGroupController.Get() != &guest) return;
    guest.actionInRoomController = nullptr;
    currentGuestGroupController = nullptr;
    m_HoldsGuest = false;
    // A room still clean at this point turns available at once, so any mess has to be recorded
    // before the group is removed.
    if (!isEmpty) SetIsEmpty(true);
}

Engine::GameObject* RoomController::GetEntryPoint() const {
    RoomAnimation* animation = roomScaleUpAnimation.Get();
    return animation ? animation->EntryPoint() : nullptr;
}

void RoomController::SetCleanRoomController(Lodgecraft::CleanRoomController* value) { cleanRoomController = value; }

bool RoomController::CleanerIsWorking() const {
    const Lodgecraft::CleanRoomController* cleaner = cleanRoomController.Get();
    return cleaner && cleaner->isCleaning;
}

}  // namespace Lodgecraft
