#pragma once
#include <cstddef>
#include <vector>

#include "hotel/RoomType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class GameObject;
}

namespace Lodgecraft {

class RoomController;

// Darkens an unlocked room that nobody uses. Light on = darkSpace inactive.
class RoomLightController : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> darkSpace;  // editor-set
    Engine::Ref<RoomController> roomController;  // found on the same object at creation
    // The characters inside the room: the player in the room's slot, a staff member cleaning it.
    std::vector<Engine::Ref<Engine::GameObject>> staffs;
    static constexpr std::size_t kStaffRoom = 8;  // the player and every staff member at once, with room

    void ReserveStorage() override { staffs.reserve(kStaffRoom); }
    void Awake() override;
    void OnDestroy() override;

    bool IsGuestStay() const { return isGuestStay; }
    void SetIsGuestStay(bool value);
    bool IsPartyGroupDancing() const { return isPartyGroupDancing; }
    void SetIsPartyGroupDancing(bool value);
    bool IsUnlockedRoom() const { return isUnlockedRoom; }
    void SetIsUnlockedRoom(bool value);
    // Characters destroyed while inside no longer count.
    bool IsStaffStay() const;

    void StaffEnter(Engine::GameObject& staff);
    void StaffExit(Engine::GameObject& staff);
    // Light on while the room is available, not yet built up, or in use (and not dancing).
    bool IsLightOn() const;
    void UpdateLight();

private:
    void OnAvailableStateChanged(bool available, RoomType type);

    bool isGuestStay = false;
    bool isPartyGroupDancing = false;
    bool isUnlockedRoom = false;
    Engine::Event<bool, RoomType>::Token m_AvailableToken = 0;
};

}  // namespace Lodgecraft
