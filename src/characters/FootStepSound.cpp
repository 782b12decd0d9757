/*
 * Connects two animation events to one-shot plays of the source's clip, differing only in pitch.
 */
#include "characters/FootStepSound.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

void FootStepSound::Awake() {
    // A source set in the editor takes precedence over the one on this object.
    if (!source) source = GetComponent<Engine::AudioSource>();
    auto* animator = GetComponent<Engine::Animator>();
    if (!animator) return;
    animator->AddEventHandler("PlayFootStep1", *this, [this] { PlayFootStep1(); });
    animator->AddEventHandler("PlayFootStep2", *this, [this] { PlayFootStep2(); });
}

void FootStepSound::PlayFootStep1() { Step(1.0f); }
void FootStepSound::PlayFootStep2() { Step(secondFootPitch); }

// Without a source or clip it returns before counting, so StepCount holds only steps that were
// sounded.
void FootStepSound::Step(float pitch) {
    Engine::AudioSource* s = source.Get();
    if (!s || !s->Clip()) return;
    ++m_Steps;
    // One-shots, so that quick steps overlap instead of cutting each other off.
    s->SetPitch(pitch);
    s->PlayOneShot(s->Clip(), volume);
}
