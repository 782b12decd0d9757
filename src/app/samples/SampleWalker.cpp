#include "app/samples/SampleWalker.h"

#include <glm/geometric.hpp>

#include "characters/ForceBasedCharacterController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace Lodgecraft::App::Samples {

void SampleWalker::SetMoveDirection(const glm::vec3& direction) {
    if (auto* controller = body.Get()) controller->SetMoveDirection(direction);
    if (auto* anim = animator.Get()) anim->SetFloat("MovingBlendKey", glm::length(direction));
}

// The body's, which moves first: the visible character catches up with it after the frame.
glm::vec3 SampleWalker::GetPosition() const {
    const auto* controller = body.Get();
    const Engine::Rigidbody* rb = controller ? controller->Rb() : nullptr;
    return rb ? rb->transform().Position() : transform().Position();
}

}  // namespace Lodgecraft::App::Samples
