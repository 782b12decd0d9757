/*
 * Gives a character two looping clips that carry footfall events, a child object with the audio
 * source, and a FootStepSound on the character itself that plays through that source. The clips'
 * pace follows the animator's movement parameter, so the timing of the steps needs no code of its
 * own.
 */
#include "content/CharacterSounds.h"

#include "audio/ReferentialAudioSource.h"
#include "characters/FootStepSound.h"
#include "content/PrefabKit.h"
#include "content/SoundBank.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace Lodgecraft::Content {

FootStepSound& CharacterSounds::AddFootsteps(Engine::Scene& scene, Engine::GameObject& character, Engine::Animator& animator,
                                             std::shared_ptr<Quillon::ReferentialSoundClip> step) {
    for (const char* pose : {"Idle", "Run"}) {
        Engine::AnimationClip walk;
        walk.name = pose;
        walk.length = kStrideSeconds;
        walk.loop = true;
        walk.speedParameter = animator.movementParameter;
        // With a stride of 0.8 the events fall at 0.04 and 0.44 seconds. The next loop's first one
        // comes at 0.84, so the steps stay 0.4 apart across the loop's seam.
        walk.events = {{kStrideSeconds * 0.05f, "PlayFootStep1"}, {kStrideSeconds * 0.55f, "PlayFootStep2"}};
        animator.AddClip(std::move(walk));
    }
    Engine::GameObject& steps = PrefabKit::Child(scene, character.transform(), "FootSteps");
    auto& source = steps.AddComponent<Engine::AudioSource>();
    steps.AddComponent<Quillon::ReferentialAudioSource>().clip = std::move(step);
    auto& sound = character.AddComponent<FootStepSound>();
    sound.source = &source;
    sound.volume = SoundBank::kFootStepVolume;
    return sound;
}

}  // namespace Lodgecraft::Content
