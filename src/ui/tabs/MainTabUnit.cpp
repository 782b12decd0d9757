/*
 * Swaps a tab button's two icons and scales its container, either in one call or through a routine
 * that interpolates over frames. Both routes switch the icons through the same helper, and the
 * routine's handle is kept so that a new animated change replaces the one before it.
 */
#include "ui/tabs/MainTabUnit.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

namespace Quillon {

void MainTabUnit::ShowIcons(bool isActive) {
    if (activeIcon) activeIcon->SetEnabled(isActive);
    if (inActiveIcon) inActiveIcon->SetEnabled(!isActive);
}

void MainTabUnit::ChangeStateImmediately(bool isActive) {
    ShowIcons(isActive);
    if (imgContainer) imgContainer->SetLocalScale(isActive ? highlightScale : normalScale);
}

void MainTabUnit::ChangeState(bool isActive, float runTime) {
    if (!gameObject().ActiveInHierarchy()) return;
    StopRoutine(animationCR);
    animationCR = StartRoutine(CR_Scale(isActive, runTime));
}

Engine::Routine MainTabUnit::CR_Scale(bool isActive, float runTime) {
    float value = 0.0f;
    // A run time of 0 or less lands at once (1 / 0 would make the first step 0 × ∞).
    const float speed = runTime > 0.0f ? 1.0f / runTime : 0.0f;
    // Starting from the present scale lets a change that interrupts another go on without a jump.
    const glm::vec3 start = imgContainer ? imgContainer->LocalScale() : normalScale;
    const glm::vec3 end = isActive ? highlightScale : normalScale;
    ShowIcons(isActive);
    while (value < 1.0f) {
        value = speed > 0.0f ? value + scene().GetTime().DeltaTime() * speed : 1.0f;
        // With a runTime of 0.2 and frames of 0.15 s, value goes 0.75 then 1.5; the cap keeps the
        // last step from overshooting end.
        if (imgContainer) imgContainer->SetLocalScale(start + (end - start) * std::min(value, 1.0f));
        co_await Engine::NextFrame{};
    }
}

}  // namespace Quillon
