/*
 * Hands the clip behind a shared reference to the AudioSource on the same object. Awake finds the
 * source and keeps it for SetClip; a reference set before then is only stored, and Awake loads it.
 */
#include "audio/ReferentialAudioSource.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Quillon {

void ReferentialAudioSource::Awake() {
    audioSource = GetComponent<Engine::AudioSource>();
    Engine::AudioSource* source = audioSource.Get();
    if (!source) {
        Engine::Log::Error("The sound reference on '{}' has no audio source to load into; add an AudioSource to the "
                           "same object",
                           name());
        return;
    }
    if (clip) source->SetClip(clip->Clip());
    // The source may already be playing this clip, if it was created first with play-on-creation.
    if (source->PlayOnAwake() && !(source->IsPlaying() && source->Clip() == (clip ? clip->Clip() : nullptr))) {
        source->Play();
    }
}

void ReferentialAudioSource::SetClip(std::shared_ptr<ReferentialSoundClip> reference) {
    if (!reference) {
        Engine::Log::Error("The sound reference on '{}' was set to nothing; pass a ReferentialSoundClip", name());
        return;
    }
    clip = std::move(reference);
    Engine::AudioSource* source = audioSource.Get();
    if (!source) return;
    // Read before the swap, so that the restart depends on the state before the new clip went in;
    // a source that was silent is not started here.
    const bool playing = source->IsPlaying();
    source->SetClip(clip->Clip());
    if (playing) source->Play();
}

}  // namespace Quillon
