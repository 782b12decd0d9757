#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace Engine {

// The sound device through SDL2_mixer. Every voice is a mixer channel playing a chunk converted
// once per clip (and pitch) to the device's format; channels are added as more sounds overlap.
// Opening never fails the game: if the device cannot be opened it retries on SDL's "dummy" driver,
// and if that fails too it goes on silent after one log line. One device per process: a second
// backend opened while one is open is silent.
class SdlAudioBackend final : public AudioBackend {
public:
    struct Options {
        int frequency = 48000;
        int channels = 2;        // speakers
        int chunkSize = 1024;    // device buffer in sample frames
        int mixChannels = 32;    // channels allocated at first
        int maxMixChannels = 256;
    };

    static std::unique_ptr<SdlAudioBackend> Open() { return Open(Options{}); }
    static std::unique_ptr<SdlAudioBackend> Open(const Options& options);
    ~SdlAudioBackend() override;

    VoiceId Play(const VoiceRequest& request) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetLoop(VoiceId voice, bool loop, double secondsLeft) override;
    void OnFrame() override;
    bool IsAudible() const override;
    std::string Describe() const override;

    bool IsOpen() const;
    // The SDL driver in use ("pulseaudio", "alsa", "dummy"...), empty when silent.
    std::string DriverName() const;
    int DeviceFrequency() const;
    int DeviceChannels() const;
    int AllocatedChannels() const;
    // True while the device still plays the voice (paused counts as playing).
    bool IsVoiceOnDevice(VoiceId voice) const;
    std::size_t CachedChunkCount() const;

    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

private:
    struct Impl;
    SdlAudioBackend();
    std::unique_ptr<Impl> m;
};

}  // namespace Engine
