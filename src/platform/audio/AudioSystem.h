#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"

namespace Engine {

class AudioSource;

// The scene's sound service: owns the output and, at the start of every frame, drops the voices
// whose clips are over and hands changed mixer levels to the output. Add one per scene:
//   scene.AddSystem<AudioSystem>();                          // silent, for headless runs and tests
//   scene.AddSystem<AudioSystem>(SdlAudioBackend::Open());   // the sound device
class AudioSystem final : public SceneSystem {
public:
    AudioSystem();
    // A null backend gives the silent output.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& Backend() const { return *m_Backend; }
    template <class T>
    T* BackendAs() const {
        return dynamic_cast<T*>(m_Backend.get());
    }

    void OnFrameBegin(Scene& scene) override;

    // Sources that have voices; each is brought up to date every frame until its voices are over.
    void Track(AudioSource& source);
    std::size_t TrackedSourceCount() const { return m_Tracked.size(); }

private:
    std::unique_ptr<AudioBackend> m_Backend;
    std::vector<Ref<AudioSource>> m_Tracked;
};

}  // namespace Engine
