#include "hotel/RoomLightController.h"

#include <algorithm>

#include "hotel/RoomController.h"
#include "platform/core/GameObject.h"

namespace Lodgecraft {

void RoomLightController::Awake() {
    roomController = GetComponent<RoomController>();
    if (RoomController* room = roomController.Get()) {
        m_AvailableToken = room->OnAvailableStateChanged.Subscribe(this, &RoomLightController::OnAvailableStateChanged);
    }
    UpdateLight();
}

void RoomLightController::OnDestroy() {
    if (RoomController* room = roomController.Get()) room->OnAvailableStateChanged.Unsubscribe(m_AvailableToken);
}

void RoomLightController::OnAvailableStateChanged(bool available, RoomType) {
    // Becoming available lights the room; stopping being available leaves the light as it is.
    if (available) UpdateLight();
}

void RoomLightController::SetIsGuestStay(bool value) {
    if (isGuestStay == value) return;
    isGuestStay = value;
    UpdateLight();
}

void RoomLightController::SetIsPartyGroupDancing(bool value) {
    if (isPartyGroupDancing == value) return;
    isPartyGroupDancing = value;
    UpdateLight();
}

void RoomLightController::SetIsUnlockedRoom(bool value) {
    if (isUnlockedRoom == value) return;
    isUnlockedRoom = value;
    UpdateLight();
}

bool RoomLightController::IsStaffStay() const {
    return std::any_of(staffs.begin(), staffs.end(), [](const auto& s) { return static_cast<bool>(s); });
}

void RoomLightController::StaffEnter(Engine::GameObject& staff) {
    if (std::find(staffs.begin(), staffs.end(), &staff) == staffs.end()) staffs.emplace_back(&staff);
    UpdateLight();
}

void RoomLightController::StaffExit(Engine::GameObject& staff) {
    staffs.erase(std::remove_if(staffs.begin(), staffs.end(), [&](const auto& s) { return s.Get() == &staff || !s; }),
                 staffs.end());
    UpdateLight();
}

bool RoomLightController::IsLightOn() const {
    const RoomController* room = roomController.Get();
    if (room && room->IsAvailable()) return true;
    if (!isUnlockedRoom) return true;
    // A room being cleaned counts as occupied: the hidden cleaner is inside, whether or not its
    // slot still holds it (the player's body is moved off the door's slot to the centre).
    const bool cleaning = room && room->CleanerIsWorking();
    if (isPartyGroupDancing || (!IsStaffStay() && !isGuestStay && !cleaning)) return false;
    return true;
}

void RoomLightController::UpdateLight() {
    if (Engine::GameObject* dark = darkSpace.Get()) dark->SetActive(!IsLightOn());
}

}  // namespace Lodgecraft
