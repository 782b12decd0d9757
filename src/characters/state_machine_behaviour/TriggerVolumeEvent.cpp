/*
 * Subscribes to the volume on waking and passes each reported collider through the tag filter
 * before firing. The derived class chooses which of the volume's events is used.
 */
#include "characters/state_machine_behaviour/TriggerVolumeEvent.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "utils/TriggerEvent.h"

namespace Quillon::StateMachineBehaviour {

void TriggerVolumeEvent::Awake() {
    if (Utils::TriggerEvent* volume = trigger.Get()) {
        token = (volume->*ListenedEvent()).Subscribe([this](Engine::Collider& other) { OnVolumeEvent(other); });
        listeningTo = volume;
    }
}

void TriggerVolumeEvent::OnDestroy() {
    // Uses the volume remembered in Awake, so the token goes back to the event that issued it even
    // if trigger was reassigned.
    if (Utils::TriggerEvent* volume = listeningTo.Get()) (volume->*ListenedEvent()).Unsubscribe(token);
    listeningTo = nullptr;
}

void TriggerVolumeEvent::OnVolumeEvent(Engine::Collider& other) {
    if (tagCompare.empty() || other.gameObject().CompareTag(tagCompare)) Trigger();
}

}  // namespace Quillon::StateMachineBehaviour
