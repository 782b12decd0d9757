/*
 * Stops the pending delay before starting a new one, so entering repeatedly leaves a single wait
 * running.
 */
#include "characters/state_machine_behaviour/WaitTrigger.h"

#include "utils/CommonCoroutine.h"

namespace Quillon::StateMachineBehaviour {

void WaitTrigger::EnableTrigger() {
    StopAllRoutines();
    StartRoutine(CommonCoroutine::Delay(time, false, [this] { Trigger(); }));
}

}  // namespace Quillon::StateMachineBehaviour
