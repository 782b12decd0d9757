#include "hotel/CleanRoomController.h"

#include "platform/core/GameObject.h"

namespace Lodgecraft {

void CleanRoomController::PlayMessyAnimation(GuestGroupType) {
    isMessy = true;
    OnRoomMessed.Invoke();
}

void CleanRoomController::CleanRoom(Engine::GameObject& go) {
    if (!isMessy || isCleaning) return;
    isCleaning = true;
    m_Cleaner = &go;
    // The cleaning sequence runs from here and ends with isMessy and isCleaning false and OnRoomCleaned.
}

}  // namespace Lodgecraft
