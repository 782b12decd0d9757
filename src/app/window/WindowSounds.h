#pragma once
#include <memory>

#include "platform/core/SceneSystem.h"

namespace Engine {
class AudioMixerGroup;
}  // namespace Engine

namespace Lodgecraft::App {

// The game's sounds in the window: sends every sound player that has no mixer group to the effects
// group, so that the effects setting reaches every sound, also of characters cloned later. Looks
// twice a second; a group the level set is kept. (The clips come with the level's sound bank.)
class WindowSounds final : public Engine::SceneSystem {
public:
    explicit WindowSounds(std::shared_ptr<Engine::AudioMixerGroup> effects) : m_Effects(std::move(effects)) {}
    void OnFrameBegin(Engine::Scene& scene) override;
    // Does it for what is there now.
    void Apply(Engine::Scene& scene);

private:
    std::shared_ptr<Engine::AudioMixerGroup> m_Effects;
    double m_NextLook = 0;
};

}  // namespace Lodgecraft::App
