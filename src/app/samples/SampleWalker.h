#pragma once
#include <glm/vec3.hpp>

#include "characters/FollowPath.h"
#include "characters/GoToTargetPosition.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class Animator;
}
namespace Quillon {
class ForceBasedCharacterController;
}

namespace Lodgecraft::App::Samples {

// The actor the steering behaviours hand their directions to: it passes them to the character's
// body controller and its walking blend. Its position is the body's.
class SampleWalker : public Engine::Component,
                     public GoToTargetPosition::IMoveActor,
                     public Quillon::StateMachine::FollowPath::IMovingActor {
public:
    Engine::Ref<Quillon::ForceBasedCharacterController> body;
    Engine::Ref<Engine::Animator> animator;

    bool WantsFrameCalls() const override { return false; }
    void SetMoveDirection(const glm::vec3& direction) override;
    glm::vec3 GetPosition() const override;
};

}  // namespace Lodgecraft::App::Samples
