#include "app/window/WindowSounds.h"

#include "framework/template/StateBasedLevelEndSoundFX.h"
#include "hotel/CleanRoomController.h"
#include "hotel/SpeakerMusicFXController.h"
#include "idle_arcade/CollectableMoney.h"
#include "idle_arcade/TriggerSlotActivator.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Scene.h"

namespace Lodgecraft::App {

void WindowSounds::OnFrameBegin(Engine::Scene& scene) {
    const double now = scene.GetTime().UnscaledTimeExact();
    if (now < m_NextLook) return;
    m_NextLook = now + 0.5;
    Apply(scene);
}

void WindowSounds::Apply(Engine::Scene& scene) {
    using Engine::ClipSynth;
    const auto fill = [&](std::shared_ptr<const Engine::AudioClip>& slot, std::string_view name) {
        if (!slot) slot = m_Clips.Get(name);
    };
    for (auto* a : scene.FindObjectsOfType<TriggerSlotActivator>(true)) {
        fill(a->takingGuestSound, ClipSynth::kTakeGuests);
        fill(a->unlockingSlotSound, ClipSynth::kUnlockSlot);
    }
    for (auto* m : scene.FindObjectsOfType<IdleArcade::CollectableMoney>(true)) fill(m->collectMoneySound, ClipSynth::kCollectMoney);
    for (auto* c : scene.FindObjectsOfType<CleanRoomController>(true)) fill(c->cleaningSound, ClipSynth::kCleaningLoop);
    for (auto* s : scene.FindObjectsOfType<SpeakerMusicFXController>(true)) fill(s->musicSound, ClipSynth::kPartyMusic);
    for (auto* e : scene.FindObjectsOfType<Quillon::Template::StateBasedLevelEndSoundFX>(true)) {
        for (auto* source : {e->winSound.Get(), e->loseSound.Get()}) {
            if (source && !source->Clip()) source->SetClip(m_Clips.Get(source == e->winSound.Get() ? ClipSynth::kWin : ClipSynth::kLose));
        }
    }
    if (!m_Effects) return;
    for (Engine::AudioSource* s : scene.FindObjectsOfType<Engine::AudioSource>(true)) {
        if (!s->OutputAudioMixerGroup()) s->SetOutputAudioMixerGroup(m_Effects);
    }
}

}  // namespace Lodgecraft::App
