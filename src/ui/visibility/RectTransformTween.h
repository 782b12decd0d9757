#pragma once
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "platform/ui/RectTransform.h"
#include "ui/visibility/UIVisibilityEvents.h"

namespace Quillon {

// Slides an element in a straight line between its shown place (anchored position (0, 0)) and
// hidePosition. The anchored position is always hidePosition × clamp(normalizedTime, 0, 1).
// Each Show or Hide replaces a running slide with one that starts where the element is.
class RectTransformTween final : public Engine::Component, public UIVisibilityEvents {
public:
    // Set by the level builder.
    Engine::Ref<Engine::RectTransform> container;  // the element that moves
    glm::vec2 hidePosition{0, 0};
    float transitionDuration = 0.3f;  // seconds of a full slide; 0 or less: one frame
    bool showByDefault = false;

    void Awake() override;

    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;

    // 0 = fully shown, 1 = fully hidden.
    float NormalizedTime() const { return normalizedTime; }
    bool IsSliding() const;

private:
    void SlideTo(float target);
    void StopSlide();
    Engine::Routine AnimationCR();

    void RaiseStartNotifications();
    float StepFraction(float frameTime) const;
    void FinishSlide();
    void ApplyPosition();

    Engine::RoutineHandle animationCr;
    float normalizedTime = 0;
    float targetNormalizedTime = 0;
};

}  // namespace Quillon
