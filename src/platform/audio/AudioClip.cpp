#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cmath>

#include "platform/core/Log.h"

namespace Engine {

namespace {
std::atomic<std::uint64_t> g_NextClipId{1};
}

bool AudioClip::Validate(const std::string& name, int sampleRate, int channels, std::size_t count) {
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        Log::Error("Audio clip '{}' has a sample rate of {} Hz; use a rate from {} to {} Hz (44100 or 48000 are usual)",
                   name, sampleRate, kMinSampleRate, kMaxSampleRate);
        return false;
    }
    if (channels != 1 && channels != 2) {
        Log::Error("Audio clip '{}' has {} channels; make it mono (1) or stereo (2)", name, channels);
        return false;
    }
    if (count % static_cast<std::size_t>(channels) != 0) {
        Log::Error("Audio clip '{}' has {} samples, not a whole number of {}-channel frames; pass interleaved frames",
                   name, count, channels);
        return false;
    }
    return true;
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                      std::vector<float> samples) {
    if (!Validate(name, sampleRate, channels, samples.size())) return nullptr;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!std::isfinite(samples[i])) {
            Log::Error("Audio clip '{}' has a non-finite sample at index {}; clean the samples before making the clip",
                       name, i);
            return nullptr;
        }
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_Name = std::move(name);
    clip->m_SampleRate = sampleRate;
    clip->m_Channels = channels;
    clip->m_Format = SampleFormat::Float32;
    clip->m_Frames = samples.size() / static_cast<std::size_t>(channels);
    clip->m_Float = std::move(samples);
    clip->m_Id = g_NextClipId.fetch_add(1);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int sampleRate, int channels,
                                                      std::vector<std::int16_t> samples) {
    if (!Validate(name, sampleRate, channels, samples.size())) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_Name = std::move(name);
    clip->m_SampleRate = sampleRate;
    clip->m_Channels = channels;
    clip->m_Format = SampleFormat::Int16;
    clip->m_Frames = samples.size() / static_cast<std::size_t>(channels);
    clip->m_Int16 = std::move(samples);
    clip->m_Id = g_NextClipId.fetch_add(1);
    return clip;
}

float AudioClip::Sample(std::size_t frame, int channel) const {
    if (frame >= m_Frames || channel < 0 || channel >= m_Channels) return 0.0f;
    const std::size_t i = frame * static_cast<std::size_t>(m_Channels) + static_cast<std::size_t>(channel);
    if (m_Format == SampleFormat::Float32) return m_Float[i];
    return static_cast<float>(m_Int16[i]) / 32768.0f;
}

std::vector<float> AudioClip::ToFloat() const {
    if (m_Format == SampleFormat::Float32) return m_Float;
    std::vector<float> out(m_Int16.size());
    for (std::size_t i = 0; i < m_Int16.size(); ++i) out[i] = static_cast<float>(m_Int16[i]) / 32768.0f;
    return out;
}

float AudioClip::Peak() const {
    float peak = 0.0f;
    const std::size_t count = m_Frames * static_cast<std::size_t>(m_Channels);
    for (std::size_t i = 0; i < count; ++i) {
        const float v = m_Format == SampleFormat::Float32 ? m_Float[i] : static_cast<float>(m_Int16[i]) / 32768.0f;
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

float AudioClip::Rms() const {
    const std::size_t count = m_Frames * static_cast<std::size_t>(m_Channels);
    if (count == 0) return 0.0f;
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = m_Format == SampleFormat::Float32 ? m_Float[i] : m_Int16[i] / 32768.0;
        sum += v * v;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

}  // namespace Engine
