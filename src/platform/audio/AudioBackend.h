#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace Engine {

// What a source asks the output to play. The gain is final: source volume times mixer groups.
struct VoiceRequest {
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float gain = 1.0f;
    float pitch = 1.0f;
    bool oneShot = false;
    std::string sourceName;  // the source's game object, for records and logs
};

// 0 means "not playing on this output" (silent output, no free channel, empty clip).
using VoiceId = std::uint64_t;

// Where voices are heard. The sources keep the exact playing state in game frames; a backend only
// follows their calls, so a backend that cannot play (no device) changes nothing in the game.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual VoiceId Play(const VoiceRequest& request) = 0;
    // Unknown or finished voices are ignored by all of these.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    // A looping voice told to stop looping ends after `secondsLeft` (the rest of its current pass).
    virtual void SetLoop(VoiceId voice, bool loop, double secondsLeft) = 0;
    // Once per frame, before the sources are brought up to date.
    virtual void OnFrame() {}
    virtual bool IsAudible() const = 0;
    virtual std::string Describe() const = 0;
};

}  // namespace Engine
