#pragma once
#include <memory>

#include "platform/core/SceneSystem.h"

namespace Engine {
class AudioMixerGroup;
class ClipSynth;
}  // namespace Engine

namespace Lodgecraft::App {

// The game's sounds in the window: gives the sound-playing parts of the level the game's clips
// where the level left them unset (guests taken and slots unlocked at the activator, money picked
// up, the cleaning loop, the party's music, the win and lose jingles), and sends every sound
// player that has no mixer group to the effects group, so that the effects setting reaches every
// sound, also of characters cloned later. Looks twice a second; what the level set is kept.
class WindowSounds final : public Engine::SceneSystem {
public:
    WindowSounds(Engine::ClipSynth& clips, std::shared_ptr<Engine::AudioMixerGroup> effects)
        : m_Clips(clips), m_Effects(std::move(effects)) {}
    void OnFrameBegin(Engine::Scene& scene) override;
    // Does it for what is there now.
    void Apply(Engine::Scene& scene);

private:
    Engine::ClipSynth& m_Clips;
    std::shared_ptr<Engine::AudioMixerGroup> m_Effects;
    double m_NextLook = 0;
};

}  // namespace Lodgecraft::App
