#include "idle_arcade/StuffController.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace IdleArcade {

void StuffController::Throw(Engine::Transform* parent, const glm::vec3& destination,
                            Engine::Transform* targetRotation, LandingCallback callback) {
    StopAnimation();
    m_Animation = StartRoutine(CR_Throw(parent, destination, targetRotation, std::move(callback)));
}

void StuffController::AutoRotate() {
    StopAnimation();
    m_Animation = StartRoutine(CR_AutoRotate());
}

void StuffController::StopAnimation() {
    if (m_Animation) StopRoutine(m_Animation);
}

// Exact without asking the scheduler: the handle is cleared when a flight lands, when the animation
// is stopped, and when deactivation stops it.
bool StuffController::IsAnimating() const { return m_Animation.Valid(); }

void StuffController::OnDisable() { m_Animation = {}; }

Engine::Routine StuffController::CR_Throw(Engine::Ref<Engine::Transform> parent, glm::vec3 destination,
                                          Engine::Ref<Engine::Transform> targetRotation,
                                          LandingCallback callback) {
    Engine::Transform& self = transform();
    // Fly free of the pile's layout object, and come back to where we were on landing.
    Engine::Ref<Engine::Transform> rememberedParent = self.Parent();
    Engine::Transform& top = self.Root();
    if (&top != &self) self.SetParent(&top, true);

    const glm::vec3 start = self.Position();
    const glm::vec3 end = destination;
    glm::vec3 localEnd{0};
    if (parent) localEnd = parent->InverseTransformPoint(destination);

    const glm::vec3 up(0, 1, 0);
    const float d = glm::length(Engine::Math::ProjectOnPlane(end - start, up));
    const float duration = xzSpeed > 0 ? d / xzSpeed : 0.0f;
    const glm::vec3 mid = start + (end - start) * 0.5f + up * d * heightCoefficient;
    const glm::quat startRotation = self.Rotation();

    glm::vec3 currentEnd = end;
    float t = 0;
    while (t < 1) {
        // A zero flight time is an infinite step: the item lands on the next frame.
        t = duration > 0 ? t + scene().GetTime().DeltaTime() / duration : 1.0f;
        const float c = Engine::Math::Clamp01(t);
        if (parent) currentEnd = parent->TransformPoint(localEnd);
        const glm::vec3 a = Engine::Math::LerpUnclamped(start, mid, c);
        const glm::vec3 b = Engine::Math::LerpUnclamped(mid, currentEnd, c);
        self.SetPosition(Engine::Math::LerpUnclamped(a, b, c));
        if (targetRotation) self.SetRotation(Engine::Math::Lerp(startRotation, targetRotation->Rotation(), c));
        co_await Engine::NextFrame{};
    }

    if (parent) currentEnd = parent->TransformPoint(localEnd);
    self.SetPosition(currentEnd);
    if (rememberedParent) self.SetParent(rememberedParent.Get(), true);
    m_Animation = {};
    if (callback) callback();
}

Engine::Routine StuffController::CR_AutoRotate() {
    Engine::Transform& self = transform();
    for (;;) {
        // Turning about the vertical axis through the item's own position leaves the position alone.
        self.SetRotation(Engine::Math::AngleAxis(rotationSpeed, glm::vec3(0, 1, 0)) * self.Rotation());
        co_await Engine::NextFrame{};
    }
}

}  // namespace IdleArcade
