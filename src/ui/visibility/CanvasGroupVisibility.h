#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/visibility/UIVisibilityEvents.h"

namespace Quillon {

// Fades a canvas group between transparent and opaque, and switches the panel's container on while
// any of it is visible. At most one fade runs; Show and Hide during a fade turn it round.
class CanvasGroupVisibility final : public Engine::Component, public UIVisibilityEvents {
public:
    // Set by the level builder.
    Engine::Ref<Engine::RectTransform> m_Container;  // the panel switched on and off
    Engine::Ref<Engine::CanvasGroup> m_CanvasGroup;  // whose alpha and interactivity are driven
    float m_AnimationTime = 0.5f;                    // seconds of a full fade; 0 or less: one frame
    bool m_ShowByDefault = false;

    void Awake() override;

    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;

    // A fade routine is running.
    bool IsFading() const;
    float TargetAlpha() const { return mTargetAlpha; }

private:
    void InvokeAlphaUpdate();
    void UpdateAlphaImmediately();
    Engine::Routine UpdateAlphaCR();

    void RaiseStartNotifications();
    void StepAlphaTowardsTarget(float frameTime);
    void SwitchContainer();
    void RaiseEndNotification();

    float Alpha() const;
    void SetAlpha(float alpha);
    bool ContainerSwitchedOn() const;

    Engine::RoutineHandle mAlphaUpdating;
    float mTargetAlpha = 0;
};

}  // namespace Quillon
