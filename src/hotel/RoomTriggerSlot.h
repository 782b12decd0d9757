#pragma once
#include "idle_arcade/ITriggerSlot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class GameObject;
}

namespace Lodgecraft {

class CleanRoomController;
class RoomController;
class RoomLightController;

// The spot inside a room: lights the room while the player stands in it, starts the player's
// cleaning of a messy room, and is where the player hands a led group to the room.
class RoomTriggerSlot : public Engine::Component, public ITriggerSlot {
public:
    Engine::Ref<RoomLightController> roomLightController;  // found in the parents at creation
    Engine::Ref<CleanRoomController> cleanRoomController;  // editor-set
    Engine::Ref<RoomController> roomController;  // found in the parents at creation
    Engine::Ref<Engine::GameObject> currentStaff;  // the character standing here, or null (set by TriggerEnter, which wakes the slot)

    void Awake() override;
    void Update() override;

    void TriggerEnter(Engine::GameObject& go) override;
    void TriggerExit(Engine::GameObject& go) override;
};

}  // namespace Lodgecraft
