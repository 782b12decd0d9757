#include "characters/state_machine_behaviour/EnterTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "utils/TriggerEvent.h"

namespace Quillon::StateMachineBehaviour {

void EnterTrigger::Awake() {
    if (Utils::TriggerEvent* volume = trigger.Get()) {
        token = volume->OnTriggerEnteredEvent.Subscribe([this](Engine::Collider& other) { OnEntered(other); });
        listeningTo = volume;
    }
}

void EnterTrigger::OnDestroy() {
    if (Utils::TriggerEvent* volume = listeningTo.Get()) volume->OnTriggerEnteredEvent.Unsubscribe(token);
    listeningTo = nullptr;
}

void EnterTrigger::OnEntered(Engine::Collider& other) {
    if (tagCompare.empty() || other.gameObject().CompareTag(tagCompare)) Trigger();
}

}  // namespace Quillon::StateMachineBehaviour
