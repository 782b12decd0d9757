#pragma once
#include "hotel/GuestGroupType.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class GameObject;
}

namespace Lodgecraft {

// The room's mess and its cleaning. Only the flags and the guards that rooms rely on are here so
// far; the cleaning sequence is written with the cleaning.
class CleanRoomController : public Engine::Component {
public:
    Engine::Event<> OnRoomMessed;
    Engine::Event<> OnRoomCleaned;
    bool isCleaning = false;  // true from the start of a sequence to its end

    bool IsMessy() const { return isMessy; }
    // Makes the room messy.
    void PlayMessyAnimation(GuestGroupType type);
    // Starts cleaning with `go` as the cleaner when the room is messy and nobody cleans it.
    void CleanRoom(Engine::GameObject& go);
    // The character cleaning now, or null.
    Engine::GameObject* Cleaner() const { return m_Cleaner.Get(); }

private:
    bool isMessy = false;
    Engine::Ref<Engine::GameObject> m_Cleaner;
};

}  // namespace Lodgecraft
