#include "ui/visibility/CanvasGroupVisibility.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Quillon {

void CanvasGroupVisibility::Awake() {
    if (!m_CanvasGroup) Engine::Log::Error("CanvasGroupVisibility on '{}' has no canvas group to fade; set m_CanvasGroup", name());
    mTargetAlpha = m_ShowByDefault ? 1.0f : 0.0f;
    SetAlpha(mTargetAlpha);
    SwitchContainer();
}

void CanvasGroupVisibility::Show() {
    mTargetAlpha = 1;
    InvokeAlphaUpdate();
}

void CanvasGroupVisibility::Hide() {
    mTargetAlpha = 0;
    InvokeAlphaUpdate();
}

bool CanvasGroupVisibility::IsFading() const {
    // A fade stopped from outside (its object deactivated) leaves a stale handle: it is not running.
    return mAlphaUpdating.Valid() && scene().Routines().IsRunning(mAlphaUpdating);
}

void CanvasGroupVisibility::InvokeAlphaUpdate() {
    // 1. A running fade reads the target at every step, so it follows the new one.
    if (IsFading()) return;
    // 2. Routines cannot run on an inactive object: apply the change at once.
    if (!gameObject().ActiveInHierarchy() || IsDestroying()) {
        UpdateAlphaImmediately();
        return;
    }
    // 3. Start the fade; a fade that completes within its first step leaves no handle behind.
    const Engine::RoutineHandle started = StartRoutine(UpdateAlphaCR());
    mAlphaUpdating = scene().Routines().IsRunning(started) ? started : Engine::RoutineHandle{};
}

Engine::Routine CanvasGroupVisibility::UpdateAlphaCR() {
    RaiseStartNotifications();  // 1.
    while (Alpha() != mTargetAlpha) {  // 4.
        co_await Engine::NextFrame{};
        StepAlphaTowardsTarget(scene().GetTime().DeltaTime());  // 2.
        SwitchContainer();                                      // 3.
    }
    mAlphaUpdating = {};
    RaiseEndNotification();
}

void CanvasGroupVisibility::UpdateAlphaImmediately() {
    RaiseStartNotifications();
    SetAlpha(mTargetAlpha);
    SwitchContainer();
    mAlphaUpdating = {};
    RaiseEndNotification();
}

void CanvasGroupVisibility::RaiseStartNotifications() {
    // Only a fade that leaves the opposite rest state starts anything.
    if (mTargetAlpha == 1 && Alpha() == 0) onStartShow.Invoke();
    if (mTargetAlpha == 0 && Alpha() == 1) onStartHide.Invoke();
}

void CanvasGroupVisibility::StepAlphaTowardsTarget(float frameTime) {
    const float alpha = Alpha();
    const float direction = (mTargetAlpha - alpha) >= 0 ? 1.0f : -1.0f;
    // The smallest positive float keeps a zero animation time from dividing by zero: the step is
    // then huge and the clamp lands the fade on its end in one frame.
    const float time = std::isfinite(m_AnimationTime) && m_AnimationTime > 0 ? m_AnimationTime : 0.0f;
    SetAlpha(alpha + direction * frameTime / (time + std::numeric_limits<float>::denorm_min()));
}

void CanvasGroupVisibility::SwitchContainer() {
    if (m_Container) m_Container->gameObject().SetActive(Alpha() > 0);
}

void CanvasGroupVisibility::RaiseEndNotification() {
    if (ContainerSwitchedOn()) onEndShow.Invoke();
    else onEndHide.Invoke();
}

void CanvasGroupVisibility::ShowImmediately() {
    if (m_CanvasGroup) m_CanvasGroup->SetInteractable(true);
    SetAlpha(1);
    if (m_Container) m_Container->gameObject().SetActive(true);
}

void CanvasGroupVisibility::HideImmediately() {
    if (m_CanvasGroup) m_CanvasGroup->SetInteractable(false);
    SetAlpha(0);
    if (m_Container) m_Container->gameObject().SetActive(false);
}

float CanvasGroupVisibility::Alpha() const { return m_CanvasGroup ? m_CanvasGroup->Alpha() : mTargetAlpha; }

void CanvasGroupVisibility::SetAlpha(float alpha) {
    if (m_CanvasGroup) m_CanvasGroup->SetAlpha(alpha);  // the group holds it within 0..1
}

bool CanvasGroupVisibility::ContainerSwitchedOn() const {
    return m_Container ? m_Container->gameObject().ActiveSelf() : Alpha() > 0;
}

}  // namespace Quillon
