/*
 * Gives sounds that have no mixer group the effects group, looking on the unscaled clock so that a
 * pause does not stop it.
 */
#include "app/window/WindowSounds.h"

#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"

namespace Lodgecraft::App {

void WindowSounds::OnFrameBegin(Engine::Scene& scene) {
    const double now = scene.GetTime().UnscaledTimeExact();
    if (now < m_NextLook) return;
    m_NextLook = now + 0.5;
    Apply(scene);
}

void WindowSounds::Apply(Engine::Scene& scene) {
    // Without an effects group there is nothing to assign, and the sounds stay as they are.
    if (!m_Effects) return;
    for (Engine::AudioSource* s : scene.FindObjectsOfType<Engine::AudioSource>(true)) {
        if (!s->OutputAudioMixerGroup()) s->SetOutputAudioMixerGroup(m_Effects);
    }
}

}  // namespace Lodgecraft::App
