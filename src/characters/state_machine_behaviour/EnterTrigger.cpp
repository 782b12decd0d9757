/*
 * Names the volume's entered event as the one the base class subscribes to and later unsubscribes
 * from.
 */
#include "characters/state_machine_behaviour/EnterTrigger.h"

#include "utils/TriggerEvent.h"

namespace Quillon::StateMachineBehaviour {

TriggerVolumeEvent::VolumeEvent EnterTrigger::ListenedEvent() const { return &Utils::TriggerEvent::OnTriggerEnteredEvent; }

}  // namespace Quillon::StateMachineBehaviour
