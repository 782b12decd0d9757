#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
}  // namespace Engine

namespace Lodgecraft {

// Sits on a party's music speaker and plays its effect while the party dances.
class SpeakerMusicFXController final : public Engine::Component {
public:
    // Editor-set.
    Engine::Ref<Engine::ParticleSystem> musicFX;
    // Optional: looped on the speaker's own AudioSource while the effect plays.
    std::shared_ptr<const Engine::AudioClip> musicSound;
    // Found on the same object at creation.
    Engine::Ref<Engine::AudioSource> audioSource;

    void Awake() override;
    bool WantsFrameCalls() const override { return false; }

    void PlayFX();
    void StopFX();
    bool IsPlaying() const { return m_Playing; }

private:
    bool m_Playing = false;
};

}  // namespace Lodgecraft
