#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Engine {

// The silent output of headless runs and tests. Keeps the voices that are playing right now and
// a record of everything ever started, so that tests can ask what was heard.
class NullAudioBackend final : public AudioBackend {
public:
    struct Voice {
        VoiceId id = 0;
        VoiceRequest request;
        bool paused = false;
        bool expiring = false;  // told to stop looping: ends with its current pass
    };

    NullAudioBackend() {
        m_SpareNodes.reserve(kSpareNodes);
        m_Played.reserve(1024);
    }

    VoiceId Play(const VoiceRequest& request) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetLoop(VoiceId voice, bool loop, double secondsLeft) override;
    bool IsAudible() const override { return false; }
    std::string Describe() const override { return "silent (null output)"; }

    // Every request ever started, in order.
    const std::vector<VoiceRequest>& Played() const { return m_Played; }
    int CountPlayed(std::string_view clipName) const;
    void ClearRecord() { m_Played.clear(); }

    // Voices playing (or paused) now.
    std::vector<Voice> Active() const;
    std::size_t ActiveCount() const { return m_Active.size(); }
    const Voice* Find(VoiceId voice) const;
    // True if a voice of this clip is playing and not paused.
    bool IsPlaying(std::string_view clipName) const;

private:
    static constexpr std::size_t kSpareNodes = 64;
    std::map<VoiceId, Voice> m_Active;
    std::vector<std::map<VoiceId, Voice>::node_type> m_SpareNodes;  // of ended voices, for reuse
    std::vector<VoiceRequest> m_Played;
    VoiceId m_NextId = 1;
};

}  // namespace Engine
