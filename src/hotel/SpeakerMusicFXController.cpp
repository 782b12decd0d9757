/*
 * Starts and stops a particle effect together with an optional looping clip on an audio source.
 */
#include "hotel/SpeakerMusicFXController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace Lodgecraft {

void SpeakerMusicFXController::Awake() {
    if (!audioSource) audioSource = GetComponent<Engine::AudioSource>();
}

void SpeakerMusicFXController::PlayFX() {
    // Set even if the effect, clip or an enabled source is missing.
    m_Playing = true;
    if (Engine::ParticleSystem* fx = musicFX.Get()) fx->Play();
    Engine::AudioSource* source = audioSource.Get();
    if (source && musicSound && source->IsActiveAndEnabled()) {
        source->SetClip(musicSound);
        source->SetLoop(true);
        if (!source->IsPlaying()) source->Play();
    }
}

void SpeakerMusicFXController::StopFX() {
    m_Playing = false;
    if (Engine::ParticleSystem* fx = musicFX.Get()) fx->Stop();
    // Stops the source only while it still holds this clip, so another clip set there since plays
    // on.
    if (Engine::AudioSource* source = audioSource.Get(); source && musicSound && source->Clip() == musicSound) source->Stop();
}

}  // namespace Lodgecraft
