#pragma once
#include <memory>
#include "characters/IGuestGroupList.h"
#include "hotel/GuestGroupType.h"
#include "hotel/RoomType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class GameObject;
}
namespace IdleArcade {
class UnlockableSlot;
}

namespace Lodgecraft {

class ActionInRoomController;
class CleanRoomController;
class GuestGroupController;
class RoomAnimation;
struct GameConfigs;

// One room: its type, its flags and the group in it. Available always equals empty and clean;
// being unlocked is a separate flag. A group destroyed during its stay (a level torn down, a
// script) never leaves: the room notices it on its next frame and frees itself as a used room,
// messy first, so that it is cleaned before it is offered again.
class RoomController : public Engine::Component, public IGuestGroupList {
public:
    Engine::Event<RoomType> OnRoomUnlocked;
    Engine::Event<bool, RoomType> OnAvailableStateChanged;

    RoomType type = RoomType::Normal;  // editor-set
    std::shared_ptr<const GameConfigs> gameConfigs;  // editor-set
    // The slot that unlocks this room; found among the room's children when not set.
    Engine::Ref<IdleArcade::UnlockableSlot> unlockableSlot;

    Engine::Ref<GuestGroupController> currentGuestGroupController;
    Engine::Ref<RoomAnimation> roomScaleUpAnimation;  // found among the children at creation
    Engine::Ref<ActionInRoomController> actionInRoomController;  // found among the children at creation
    Engine::Ref<Lodgecraft::CleanRoomController> cleanRoomController;  // found among the children at creation

    void ReserveStorage() override;
    void Awake() override;
    void Update() override;

    RoomType Type() const { return type; }
    bool IsEmpty() const { return isEmpty; }
    void SetIsEmpty(bool value);
    bool IsClean() const { return isClean; }
    void SetIsClean(bool value);
    bool IsUnlock() const { return isUnlock; }
    void SetIsUnlock(bool value);
    bool IsAvailable() const { return isAvailable; }
    void SetIsAvailable(bool value);
    Lodgecraft::CleanRoomController* CleanRoomController() const { return cleanRoomController.Get(); }
    void SetCleanRoomController(Lodgecraft::CleanRoomController* value);

    // Unlocked, clean and empty afterwards.
    void UnlockRoom();
    // Takes the group when the room holds none and starts its stay.
    void AddGuest(GuestGroupController& guest) override;
    void RemoveGuest(GuestGroupController& guest) override;
    Engine::GameObject* GetEntryPoint() const;
    bool CleanerIsWorking() const;

    // The unlocking price of a room of this type; 0 for a type outside the three.
    static int UnlockingPrice(const GameConfigs& configs, RoomType roomType);

private:
    void RecomputeAvailability() { SetIsAvailable(isEmpty && isClean); }
    void ReleaseVanishedGuest();

    bool isEmpty = false;
    bool isClean = false;
    bool isUnlock = false;
    bool isAvailable = false;
    // Whether a group was taken and has not been removed: a null group while this holds means it was
    // destroyed inside. Its type is kept for the mess it leaves.
    bool m_HoldsGuest = false;
    GuestGroupType m_GuestType = GuestGroupType::Couple;
};

}  // namespace Lodgecraft
