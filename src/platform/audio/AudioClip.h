#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

// A sound held in memory: mono or stereo PCM, 32-bit float or 16-bit integer, made in code.
// Immutable once made and shared by pointer, so sources, caches and the device can hold it safely.
class AudioClip {
public:
    enum class SampleFormat { Float32, Int16 };

    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;

    // Interleaved samples (left, right, left, ... for stereo). Returns null and logs why when the
    // rate, the channel count or the samples are unusable (non-finite floats included).
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, int sampleRate, int channels,
                                                      std::vector<float> samples);
    static std::shared_ptr<const AudioClip> FromInt16(std::string name, int sampleRate, int channels,
                                                      std::vector<std::int16_t> samples);
    // A float clip whose length is known now and whose samples are made by `make` on their first
    // read (from any thread, once). A run that never plays it never pays for it. `make` must give
    // frames * channels samples; anything else is logged and padded or cut, non-finite ones zeroed,
    // so the length read before stays true.
    static std::shared_ptr<const AudioClip> Deferred(std::string name, int sampleRate, int channels,
                                                     std::size_t frames, std::function<std::vector<float>()> make);

    const std::string& Name() const { return m_Name; }
    int SampleRate() const { return m_SampleRate; }
    int Channels() const { return m_Channels; }
    SampleFormat Format() const { return m_Format; }
    std::size_t Frames() const { return m_Frames; }
    // Seconds at pitch 1.
    double Length() const { return m_SampleRate > 0 ? static_cast<double>(m_Frames) / m_SampleRate : 0.0; }
    // Unique per clip made in this process; caches key on it.
    std::uint64_t Id() const { return m_Id; }

    // One sample in [-1, 1] (floats are returned as stored); out of range reads 0.
    float Sample(std::size_t frame, int channel) const;
    // All samples as interleaved floats.
    std::vector<float> ToFloat() const;
    // Largest absolute sample and root mean square over all channels.
    float Peak() const;
    float Rms() const;

    const std::vector<float>& FloatSamples() const {
        Realise();
        return m_Float;
    }
    const std::vector<std::int16_t>& Int16Samples() const {
        Realise();
        return m_Int16;
    }
    // False while a deferred clip's samples are still unmade.
    bool Realised() const;

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    AudioClip() = default;
    static bool Validate(const std::string& name, int sampleRate, int channels, std::size_t count);
    // A clip with its name, layout and a fresh id; the caller fills its samples or their maker.
    static std::shared_ptr<AudioClip> Blank(std::string name, int sampleRate, int channels, SampleFormat format, std::size_t frames);
    void Realise() const {
        if (m_Make) std::call_once(m_Once, [this] { MakeSamples(); });
    }
    void MakeSamples() const;

    std::string m_Name;
    int m_SampleRate = 0;
    int m_Channels = 1;
    SampleFormat m_Format = SampleFormat::Float32;
    std::size_t m_Frames = 0;
    std::uint64_t m_Id = 0;
    mutable std::vector<float> m_Float;
    std::vector<std::int16_t> m_Int16;
    std::function<std::vector<float>()> m_Make;  // set only for a deferred clip
    mutable std::once_flag m_Once;
    mutable std::atomic<bool> m_Made{false};
};

}  // namespace Engine
