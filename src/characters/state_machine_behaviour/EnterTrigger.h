#pragma once
#include <string>

#include "characters/state_machine_behaviour/StateEvent.h"
#include "platform/core/Ref.h"

namespace Engine {
class Collider;
}
namespace Quillon::Utils {
class TriggerEvent;
}

namespace Quillon::StateMachineBehaviour {

// Fires when a collider enters the trigger volume: any collider when tagCompare is empty, else
// only colliders with that tag.
class EnterTrigger : public StateEvent {
public:
    Engine::Ref<Utils::TriggerEvent> trigger;  // editor-set
    std::string tagCompare;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnEntered(Engine::Collider& other);

    Engine::Ref<Utils::TriggerEvent> listeningTo;
    std::uint64_t token = 0;
};

}  // namespace Quillon::StateMachineBehaviour
