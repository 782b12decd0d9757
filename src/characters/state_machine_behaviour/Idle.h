/*
 * Declares a behaviour that overrides only the per-frame update, so entering or leaving its state
 * does nothing extra.
 */
#pragma once
#include <string>

#include "characters/state_machine_behaviour/StateBehaviour.h"
#include "platform/core/Ref.h"

namespace Engine {
class Animator;
}
namespace Quillon {
class ForceBasedCharacterController;
}

namespace Quillon::StateMachineBehaviour {

// Stands still: no movement, walking blend 0.
class Idle : public StateBehaviour {
public:
    Engine::Ref<ForceBasedCharacterController> characterController;
    Engine::Ref<Engine::Animator> animator;
    // Chasing and Patrol default to the same parameter name; change them together if they drive
    // one animator.
    std::string MovingBlendKey = "MovingBlendKey";

    void UpdateBehaviour() override;
};

}  // namespace Quillon::StateMachineBehaviour
