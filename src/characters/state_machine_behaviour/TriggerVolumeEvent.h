#pragma once
#include <cstdint>
#include <string>

#include "characters/state_machine_behaviour/StateEvent.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class Collider;
}
namespace Quillon::Utils {
class TriggerEvent;
}

namespace Quillon::StateMachineBehaviour {

// What EnterTrigger and ExitTrigger share: fires on one of a trigger volume's collider events, for
// any collider when tagCompare is empty, else only for colliders with that tag.
class TriggerVolumeEvent : public StateEvent {
public:
    Engine::Ref<Utils::TriggerEvent> trigger;  // editor-set
    std::string tagCompare;

    void Awake() override;
    void OnDestroy() override;

protected:
    using VolumeEvent = Engine::Event<Engine::Collider&> Utils::TriggerEvent::*;
    // The volume's event this one listens to.
    virtual VolumeEvent ListenedEvent() const = 0;

private:
    void OnVolumeEvent(Engine::Collider& other);

    Engine::Ref<Utils::TriggerEvent> listeningTo;
    std::uint64_t token = 0;
};

}  // namespace Quillon::StateMachineBehaviour
