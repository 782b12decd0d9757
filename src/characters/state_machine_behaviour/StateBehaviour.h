#pragma once
#include "platform/core/Component.h"

namespace Quillon::StateMachineBehaviour {

// What a character does while a State is current. The StateMachineController calls it; it has no
// frame calls of its own.
class StateBehaviour : public Engine::Component {
public:
    bool WantsFrameCalls() const override { return false; }

    // Once per frame while its state is current.
    virtual void UpdateBehaviour() = 0;
    virtual void OnBehaviourEnable() {}
    virtual void OnBehaviourDisable() {}
};

}  // namespace Quillon::StateMachineBehaviour
