#pragma once
#include "characters/state_machine_behaviour/StateEvent.h"

namespace Quillon::StateMachineBehaviour {

// Fires `time` seconds of game time after its state is entered. Leaving the state does not cancel
// the wait (it then fires with no effect unless that state is current again); entering again
// restarts it.
class WaitTrigger : public StateEvent {
public:
    float time = 1;

    void EnableTrigger() override;
};

}  // namespace Quillon::StateMachineBehaviour
