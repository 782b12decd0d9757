#pragma once
#include "characters/state_machine_behaviour/TriggerVolumeEvent.h"

namespace Quillon::StateMachineBehaviour {

// Fires when a collider enters the trigger volume: any collider when tagCompare is empty, else
// only colliders with that tag.
class EnterTrigger : public TriggerVolumeEvent {
protected:
    VolumeEvent ListenedEvent() const override;
};

}  // namespace Quillon::StateMachineBehaviour
