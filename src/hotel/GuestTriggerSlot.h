#pragma once
#include "idle_arcade/ITriggerSlot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Lodgecraft {
class GuestGroupController;
}

// A group's pick-up spot: a marker the player's activator recognises by its kind. Its object is
// active exactly while the group may be picked up.
class GuestTriggerSlot : public Engine::Component, public ITriggerSlot {
public:
    Engine::Ref<Lodgecraft::GuestGroupController> guestGroupController;  // editor-set

    void TriggerEnter(Engine::GameObject&) override {}
    void TriggerExit(Engine::GameObject&) override {}
};

namespace Lodgecraft {
using ::GuestTriggerSlot;
}
