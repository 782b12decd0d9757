#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class AudioSource;
}

// Receives the footstep events of the character's walking clips ("PlayFootStep1" at one footfall,
// "PlayFootStep2" at the other) and sounds each step on its source, the second foot a little lower.
// Put it beside the character's Animator; without a source (or a clip on it) the steps are silent.
class FootStepSound final : public Engine::Component {
public:
    // Editor-set; when unset, the audio source on this object. Its clip is the step.
    Engine::Ref<Engine::AudioSource> source;
    float volume = 0.5f;
    float secondFootPitch = 0.9f;

    bool WantsFrameCalls() const override { return false; }
    void Awake() override;

    void PlayFootStep1();
    void PlayFootStep2();
    // Steps sounded so far (by either foot).
    int StepCount() const { return m_Steps; }

private:
    void Step(float pitch);

    int m_Steps = 0;
};
