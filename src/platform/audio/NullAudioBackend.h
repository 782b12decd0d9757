#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Engine {

// The silent output of headless runs and tests. Keeps the voices that are playing right now and
// a record of the last kRecorded voices started, so that tests can ask what was heard. A steady
// game allocates nothing here: ended voices' map nodes are reused, a few are made up front, and
// the record is a fixed ring (names past kRecordedName characters are cut in it).
class NullAudioBackend final : public AudioBackend {
public:
    struct Voice {
        VoiceId id = 0;
        VoiceRequest request;
        bool paused = false;
        bool expiring = false;  // told to stop looping: ends with its current pass
    };
    static constexpr std::size_t kRecorded = 256;
    static constexpr std::size_t kRecordedName = 63;

    NullAudioBackend();

    VoiceId Play(const VoiceRequest& request) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetLoop(VoiceId voice, bool loop, double secondsLeft) override;
    bool IsAudible() const override { return false; }
    std::string Describe() const override { return "silent (null output)"; }

    // The requests started, oldest first: all of them, or the last kRecorded.
    std::vector<VoiceRequest> Played() const;
    // Among the recorded requests.
    int CountPlayed(std::string_view clipName) const;
    void ClearRecord() { m_RecordCount = 0; }

    // Voices playing (or paused) now.
    std::vector<Voice> Active() const;
    std::size_t ActiveCount() const { return m_Active.size(); }
    const Voice* Find(VoiceId voice) const;
    // True if a voice of this clip is playing and not paused.
    bool IsPlaying(std::string_view clipName) const;

private:
    static constexpr std::size_t kSpareNodes = 64;
    static constexpr std::size_t kPreparedNodes = 32;  // voices at once before any has ended
    struct Recorded {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float gain = 1.0f;
        float pitch = 1.0f;
        bool oneShot = false;
        std::size_t nameLength = 0;
        char name[kRecordedName];
    };
    void Record(const VoiceRequest& request);

    std::map<VoiceId, Voice> m_Active;
    std::vector<std::map<VoiceId, Voice>::node_type> m_SpareNodes;  // of ended voices, for reuse
    std::array<Recorded, kRecorded> m_Record;  // a ring: the newest at (m_RecordCount - 1) % kRecorded
    std::size_t m_RecordCount = 0;
    VoiceId m_NextId = 1;
};

}  // namespace Engine
