#include "hotel/ScaleAnimator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/routine/RoutineScheduler.h"

namespace Lodgecraft {

void ScaleAnimator::Show() { Play(showingAnimationCurve); }

void ScaleAnimator::Hide() { Play(hidingAnimationCurve); }

bool ScaleAnimator::IsAnimating() const { return scene().Routines().IsRunning(m_ScaleRoutine); }

void ScaleAnimator::Play(const Config& config) {
    StopRoutine(m_ScaleRoutine);
    // Activated here rather than inside the routine: an inactive object cannot run one.
    gameObject().SetActive(true);
    if (!config) {
        Engine::Log::Warning("ScaleAnimator on {} has no animation record; set showingAnimationCurve and "
                             "hidingAnimationCurve",
                             name());
        return;
    }
    m_ScaleRoutine = StartRoutine(CR_Scale(config));
}

Engine::Routine ScaleAnimator::CR_Scale(Config config) {
    float t = 0.0f;
    while (t < 1.0f) {
        const float duration = config->duration;
        // A zero duration jumps to the end (and 0 / 0 while paused would never finish).
        t = duration > 0.0f ? t + scene().GetTime().DeltaTime() / duration : 1.0f;
        // A scale of exactly 0 stays 0: hidden litter must not pop back to full size.
        const float s = config->curve.Evaluate(t) * config->coefficient;
        transform().SetLocalScale(glm::vec3(s));
        co_await Engine::NextFrame{};
    }
}

}  // namespace Lodgecraft
