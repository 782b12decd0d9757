#include "ui/visibility/RectTransformTween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Quillon {
namespace {

// The sign of 0 is +1.
float SignOf(float x) { return x >= 0 ? 1.0f : -1.0f; }

}  // namespace

void RectTransformTween::Awake() {
    if (!container) Engine::Log::Error("RectTransformTween on '{}' has no element to move; set container", name());
    if (showByDefault) ShowImmediately();
    else HideImmediately();
}

void RectTransformTween::ShowImmediately() {
    StopSlide();
    normalizedTime = 0;
    ApplyPosition();
}

void RectTransformTween::HideImmediately() {
    StopSlide();
    normalizedTime = 1;
    ApplyPosition();
}

void RectTransformTween::Show() { SlideTo(0); }

void RectTransformTween::Hide() { SlideTo(1); }

bool RectTransformTween::IsSliding() const { return animationCr.Valid() && scene().Routines().IsRunning(animationCr); }

void RectTransformTween::StopSlide() {
    if (animationCr.Valid()) StopRoutine(animationCr);
    animationCr = {};
}

void RectTransformTween::SlideTo(float target) {
    StopSlide();
    targetNormalizedTime = target;
    if (!gameObject().ActiveInHierarchy() || IsDestroying()) {
        // Routines cannot run on an inactive object: the slide happens at once, notifications included.
        RaiseStartNotifications();
        FinishSlide();
        return;
    }
    const Engine::RoutineHandle started = StartRoutine(AnimationCR());
    if (scene().Routines().IsRunning(started)) animationCr = started;
}

Engine::Routine RectTransformTween::AnimationCR() {
    // 1. Start notifications, then the direction of travel.
    RaiseStartNotifications();
    const float d = SignOf(targetNormalizedTime - normalizedTime);
    // 3. Slide on while the target still lies ahead in that direction. An element already resting
    // at its target does not move.
    const bool alreadyThere = normalizedTime == targetNormalizedTime;
    while (!alreadyThere && SignOf(targetNormalizedTime - normalizedTime) == d) {
        co_await Engine::NextFrame{};
        // 2. One frame of travel.
        normalizedTime += StepFraction(scene().GetTime().DeltaTime()) * d;
        ApplyPosition();
    }
    FinishSlide();
}

void RectTransformTween::RaiseStartNotifications() {
    // Only a slide that leaves a rest state for the other one starts anything.
    if (normalizedTime == 1 && targetNormalizedTime != 1) onStartShow.Invoke();
    if (normalizedTime == 0 && targetNormalizedTime != 0) onStartHide.Invoke();
}

float RectTransformTween::StepFraction(float frameTime) const {
    if (!std::isfinite(transitionDuration) || transitionDuration <= 0) return 1.0f;  // a full slide per frame
    return frameTime / transitionDuration;
}

void RectTransformTween::FinishSlide() {
    animationCr = {};
    normalizedTime = targetNormalizedTime;
    ApplyPosition();
    if (normalizedTime == 1) onEndHide.Invoke();
    if (normalizedTime == 0) onEndShow.Invoke();
}

void RectTransformTween::ApplyPosition() {
    if (container) container->SetAnchoredPosition(hidePosition * std::clamp(normalizedTime, 0.0f, 1.0f));
}

}  // namespace Quillon
