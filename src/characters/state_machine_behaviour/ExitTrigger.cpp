/*
 * Names the volume's exited event as the one the base class subscribes to and later unsubscribes
 * from.
 */
#include "characters/state_machine_behaviour/ExitTrigger.h"

#include "utils/TriggerEvent.h"

namespace Quillon::StateMachineBehaviour {

TriggerVolumeEvent::VolumeEvent ExitTrigger::ListenedEvent() const { return &Utils::TriggerEvent::OnTriggerExitedEvent; }

}  // namespace Quillon::StateMachineBehaviour
