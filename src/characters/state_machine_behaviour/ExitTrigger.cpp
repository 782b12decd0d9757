#include "characters/state_machine_behaviour/ExitTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "utils/TriggerEvent.h"

namespace Quillon::StateMachineBehaviour {

void ExitTrigger::Awake() {
    if (Utils::TriggerEvent* volume = trigger.Get()) {
        token = volume->OnTriggerExitedEvent.Subscribe([this](Engine::Collider& other) { OnExited(other); });
        listeningTo = volume;
    }
}

void ExitTrigger::OnDestroy() {
    if (Utils::TriggerEvent* volume = listeningTo.Get()) volume->OnTriggerExitedEvent.Unsubscribe(token);
    listeningTo = nullptr;
}

void ExitTrigger::OnExited(Engine::Collider& other) {
    if (tagCompare.empty() || other.gameObject().CompareTag(tagCompare)) Trigger();
}

}  // namespace Quillon::StateMachineBehaviour
