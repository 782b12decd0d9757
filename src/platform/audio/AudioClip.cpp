/*
 * Builds sound clips from ready samples or from a maker that runs on first read, and answers
 * questions about their samples. The factories check the layout through Validate, then Blank fills
 * in the shared fields and a fresh id. Readers call Realise before touching the sample vectors,
 * which runs MakeSamples once for a deferred clip and does nothing for the others. Integer samples
 * are scaled to floats on reading, while the stored data keeps its format.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cmath>

#include "platform/core/Log.h"

namespace Engine {

namespace {
// Atomic so that clips made on different threads get different ids; it starts at 1, so the
// member's default of 0 is not the first id given out.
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
    // The channel check above must come first: it keeps zero out of this remainder.
    if (count % static_cast<std::size_t>(channels) != 0) {
        Log::Error("Audio clip '{}' has {} samples, not a whole number of {}-channel frames; pass interleaved frames",
                   name, count, channels);
        return false;
    }
    return true;
}


std::shared_ptr<AudioClip> AudioClip::Blank(std::string name, int sampleRate, int channels, SampleFormat format, std::size_t frames) {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_Name = std::move(name);
    clip->m_SampleRate = sampleRate;
    clip->m_Channels = channels;
    clip->m_Format = format;
    clip->m_Frames = frames;
    clip->m_Id = g_NextClipId.fetch_add(1);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                      std::vector<float> samples) {
    if (!Validate(name, sampleRate, channels, samples.size())) return nullptr;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A bad sample refuses the whole clip here, whereas MakeSamples zeroes it, because a
        // deferred clip has already been handed out by then.
        if (!std::isfinite(samples[i])) {
            Log::Error("Audio clip '{}' has a non-finite sample at index {}; clean the samples before making the clip",
                       name, i);
            return nullptr;
        }
    }
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::shared_ptr<AudioClip> clip = Blank(std::move(name), sampleRate, channels, SampleFormat::Float32, frames);
    clip->m_Float = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int sampleRate, int channels,
                                                      std::vector<std::int16_t> samples) {
    if (!Validate(name, sampleRate, channels, samples.size())) return nullptr;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::shared_ptr<AudioClip> clip = Blank(std::move(name), sampleRate, channels, SampleFormat::Int16, frames);
    clip->m_Int16 = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Deferred(std::string name, int sampleRate, int channels,
                                                     std::size_t frames, std::function<std::vector<float>()> make) {
    // The count is a multiple of the channels by construction, so this call really tests the rate
    // and the channel count.
    if (!Validate(name, sampleRate, channels, frames * static_cast<std::size_t>(channels))) return nullptr;
    if (!make) {
        Log::Error("Audio clip '{}' was deferred without a way to make its samples; pass a maker", name);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip = Blank(std::move(name), sampleRate, channels, SampleFormat::Float32, frames);
    clip->m_Make = std::move(make);
    return clip;
}

// Runs inside std::call_once. If the maker throws, the exception reaches the reader and the once
// flag stays unset, so the next read tries again.
void AudioClip::MakeSamples() const {
    std::vector<float> samples = m_Make();
    const std::size_t want = m_Frames * static_cast<std::size_t>(m_Channels);
    if (samples.size() != want) {
        Log::Error("Audio clip '{}' was made with {} samples where its length promised {}; padded or cut to fit",
                   m_Name, samples.size(), want);
        // Keeps the length callers may already have read: 100 stereo frames want 200 samples, so
        // 150 gain 50 zeros and 250 lose the last 50.
        samples.resize(want, 0.0f);
    }
    for (float& v : samples) {
        if (!std::isfinite(v)) {
            Log::Error("Audio clip '{}' was made with a non-finite sample; such samples are silenced", m_Name);
            v = 0.0f;
        }
    }
    m_Float = std::move(samples);
    // Stored after the samples are in place; the release pairs with the acquire in Realised, so a
    // thread that sees true also sees the finished samples.
    m_Made.store(true, std::memory_order_release);
}

// Only asks, without making the samples; a clip with no maker counts as realised from the start.
bool AudioClip::Realised() const { return !m_Make || m_Made.load(std::memory_order_acquire); }

float AudioClip::Sample(std::size_t frame, int channel) const {
    // Tested before Realise, so a read out of range does not set off the making of a deferred
    // clip.
    if (frame >= m_Frames || channel < 0 || channel >= m_Channels) return 0.0f;
    Realise();
    // Channels lie side by side within a frame: stereo frame 3, channel 1 is element 7.
    const std::size_t i = frame * static_cast<std::size_t>(m_Channels) + static_cast<std::size_t>(channel);
    if (m_Format == SampleFormat::Float32) return m_Float[i];
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1, so the result stays
    // in range.
    return static_cast<float>(m_Int16[i]) / 32768.0f;
}

std::vector<float> AudioClip::ToFloat() const {
    Realise();
    if (m_Format == SampleFormat::Float32) return m_Float;
    std::vector<float> out(m_Int16.size());
    for (std::size_t i = 0; i < m_Int16.size(); ++i) out[i] = static_cast<float>(m_Int16[i]) / 32768.0f;
    return out;
}

float AudioClip::Peak() const {
    Realise();
    float peak = 0.0f;
    const std::size_t count = m_Frames * static_cast<std::size_t>(m_Channels);
    for (std::size_t i = 0; i < count; ++i) {
        const float v = m_Format == SampleFormat::Float32 ? m_Float[i] : static_cast<float>(m_Int16[i]) / 32768.0f;
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

float AudioClip::Rms() const {
    Realise();
    const std::size_t count = m_Frames * static_cast<std::size_t>(m_Channels);
    if (count == 0) return 0.0f;
    // Summed in double, since a float total would lose small squares as it grows over a long clip.
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = m_Format == SampleFormat::Float32 ? m_Float[i] : m_Int16[i] / 32768.0;
        sum += v * v;
    }
    // The mean runs over all channels together: a steady 0.5 on the left and silence on the right
    // give about 0.354.
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

}  // namespace Engine
