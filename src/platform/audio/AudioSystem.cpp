#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"

namespace Engine {

namespace {
constexpr std::size_t kTrackedReserve = 64;  // sources sounding at once in a busy hotel, with room
}  // namespace

AudioSystem::AudioSystem() : m_Backend(std::make_unique<NullAudioBackend>()) { m_Tracked.reserve(kTrackedReserve); }

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : m_Backend(std::move(backend)) {
    if (!m_Backend) m_Backend = std::make_unique<NullAudioBackend>();
    m_Tracked.reserve(kTrackedReserve);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Track(AudioSource& source) {
    if (source.m_Tracked) return;
    source.m_Tracked = true;
    m_Tracked.emplace_back(&source);
}

void AudioSystem::OnFrameBegin(Scene&) {
    m_Backend->OnFrame();
    // Refresh only talks to the backend, so the list cannot change while it runs.
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_Tracked.size(); ++i) {
        AudioSource* source = m_Tracked[i].Get();
        if (!source) continue;
        if (!source->Refresh()) {
            source->m_Tracked = false;
            continue;
        }
        m_Tracked[out++] = m_Tracked[i];
    }
    m_Tracked.resize(out);
}

}  // namespace Engine
