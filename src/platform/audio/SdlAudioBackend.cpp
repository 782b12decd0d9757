/*
 * Plays voices on SDL2_mixer channels, from clips converted beforehand to the format the device
 * reports. Open claims a process-wide flag, tries the normal driver and then the dummy one; a
 * backend that gets neither stays closed and its Play returns 0. Play takes a chunk from the cache
 * or converts one, finds a finished channel or adds more, and records the new voice both in the
 * channel's slot and in the voice map. Later calls look the voice up there and do nothing once its
 * channel has been released. OnFrame drops cached chunks whose clip is gone.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace Engine {

namespace {
// Claimed with exchange in Open, and given back either there, when no driver opens, or by the
// destructor of the backend that holds the device.
std::atomic<bool> g_DeviceOpen{false};
std::atomic<bool> g_ToldSilent{false};

int ToMixVolume(float gain) {
    if (!(gain > 0.0f)) return 0;
    return static_cast<int>(std::clamp(std::lround(gain * MIX_MAX_VOLUME), 0L, static_cast<long>(MIX_MAX_VOLUME)));
}
}  // namespace

struct SdlAudioBackend::Impl {
    // A cache entry. The mixer's chunk only points into buffer, so both must live equally long;
    // the weak clip pointer lets the cache notice when the clip has died without keeping it alive.
    struct Chunk {
        Mix_Chunk* chunk = nullptr;
        Uint8* buffer = nullptr;
        std::weak_ptr<const AudioClip> clip;
    };
    // What this class knows about the mixer channel of the same index. Voice 0 marks a slot
    // without a voice; chunk is kept so that SetLoop can start it again.
    struct Channel {
        VoiceId voice = 0;
        Mix_Chunk* chunk = nullptr;
        bool loop = false;
    };

    Options options;
    bool open = false;
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    std::string driver;
    std::vector<Channel> mixChannels;
    // Inverse of mixChannels[i].voice. Play fills both and Release clears both, so they must be
    // changed together.
    std::unordered_map<VoiceId, int> voiceChannel;
    std::map<std::pair<std::uint64_t, long>, Chunk> chunks;  // (clip id, pitch in thousandths)
    VoiceId nextVoice = 1;
    bool toldFull = false;
    bool toldPlayError = false;

    // A backend that never opened the device leaves early, so it neither closes the mixer nor
    // clears the flag held by another backend. Otherwise playback stops first, the chunks go while
    // the mixer is still open, and the flag is cleared last, so a new backend cannot claim the
    // device before this one has closed it.
    ~Impl() {
        if (!open) return;
        Mix_HaltChannel(-1);
        for (auto& [key, c] : chunks) Free(c);
        chunks.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_DeviceOpen = false;
    }

    // The chunk goes before its buffer, since a channel may be reading those samples until
    // Mix_FreeChunk halts it. Mix_FreeChunk does not release memory handed over through
    // Mix_QuickLoad_RAW, hence the separate SDL_free.
    static void Free(Chunk& c) {
        if (c.chunk) Mix_FreeChunk(c.chunk);  // halts the channels that play it
        if (c.buffer) SDL_free(c.buffer);
        c.chunk = nullptr;
        c.buffer = nullptr;
    }

    // Leaves the audio subsystem as it found it on failure, so that a second attempt initialises
    // it afresh and can pick another driver. The error text is copied before the shutdown call.
    static bool TryOpen(const Options& o, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        if (Mix_OpenAudio(o.frequency, MIX_DEFAULT_FORMAT, o.channels, o.chunkSize) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    // The clip converted to the device's rate, format and speakers; played at `pitch` by
    // pretending its rate is pitch times higher.
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
        // Rounding to thousandths lets nearly equal pitches share one chunk: 1.2336 and 1.2344
        // both become 1234. The rate below is computed from the rounded value, so the chunk
        // matches its key.
        const long milli = std::lround(static_cast<double>(pitch) * 1000.0);
        const auto key = std::make_pair(clip->Id(), milli);
        if (auto it = chunks.find(key); it != chunks.end()) return it->second.chunk;

        const std::vector<float> samples = clip->ToFloat();
        // For example, a 44100 Hz clip at pitch 1.5 is declared as 66150 Hz; converted to the
        // device rate it has two thirds of the usual frames, and so sounds higher and ends sooner.
        const int sourceRate = static_cast<int>(std::lround(clip->SampleRate() * (static_cast<double>(milli) / 1000.0)));
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip->Channels()), sourceRate, format,
                              static_cast<Uint8>(channels), frequency) < 0) {
            Log::Warning("Sound '{}' could not be converted for the device ({}); it plays silent", clip->Name(),
                         SDL_GetError());
            return nullptr;
        }
        const std::size_t bytes = samples.size() * sizeof(float);
        // SDL_ConvertAudio works in place, and its intermediate steps can need len_mult times the
        // source size, so the buffer is sized for that and not just for the input.
        const std::size_t capacity = bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult));
        auto* buffer = static_cast<Uint8*>(SDL_malloc(capacity));
        if (!buffer) return nullptr;
        std::memcpy(buffer, samples.data(), bytes);
        Uint32 length = static_cast<Uint32>(bytes);
        if (cvt.needed) {
            cvt.buf = buffer;
            cvt.len = static_cast<int>(bytes);
            if (SDL_ConvertAudio(&cvt) != 0) {
                Log::Warning("Sound '{}' could not be converted for the device ({}); it plays silent", clip->Name(),
                             SDL_GetError());
                SDL_free(buffer);
                return nullptr;
            }
            // After a conversion the valid data is len_cvt bytes, which may be less than the
            // buffer holds. Without one, the samples already fit the device and the original byte
            // count stands.
            length = static_cast<Uint32>(cvt.len_cvt);
        }
        // The mixer does not copy the samples, so from here the buffer has to outlive the chunk;
        // the cache entry owns both.
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(buffer, length);
        if (!chunk) {
            SDL_free(buffer);
            return nullptr;
        }
        chunks[key] = Chunk{chunk, buffer, clip};
        return chunk;
    }

    // A channel the device has finished with, adding channels as needed.
    int FreeChannel() {
        for (int i = 0; i < static_cast<int>(mixChannels.size()); ++i) {
            if (Mix_Playing(i) == 0) {
                Release(i);
                return i;
            }
        }
        const int count = static_cast<int>(mixChannels.size());
        if (count >= options.maxMixChannels) {
            if (!toldFull) {
                toldFull = true;
                Log::Warning("All {} sound channels are busy, so a sound was dropped; raise maxMixChannels if this "
                             "happens often",
                             count);
            }
            return -1;
        }
        // Doubles up to the limit: 32, 64, 128, 256, or 32, 64, 100 with a limit of 100. The mixer
        // and mixChannels grow to the same size, and the old count is the index of the first new
        // channel.
        const int grown = std::min(options.maxMixChannels, std::max(count * 2, count + 1));
        Mix_AllocateChannels(grown);
        mixChannels.resize(static_cast<std::size_t>(grown));
        return count;
    }

    // Forgets the voice, so that a later Stop or SetGain with its old id cannot reach the next
    // sound on this channel. It does not halt the channel; Stop does that first.
    void Release(int channel) {
        Channel& c = mixChannels[static_cast<std::size_t>(channel)];
        if (c.voice) voiceChannel.erase(c.voice);
        c = Channel{};
    }

    int ChannelOf(VoiceId voice) const {
        auto it = voiceChannel.find(voice);
        return it == voiceChannel.end() ? -1 : it->second;
    }
};

SdlAudioBackend::SdlAudioBackend() : m(std::make_unique<Impl>()) {}
SdlAudioBackend::~SdlAudioBackend() = default;

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const Options& options) {
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    Impl& m = *backend->m;
    m.options = options;
    // At least one channel is allocated, and the limit is never below the starting count: 0 and -5
    // become 1 and 1.
    m.options.mixChannels = std::max(1, options.mixChannels);
    m.options.maxMixChannels = std::max(m.options.mixChannels, options.maxMixChannels);
    if (g_DeviceOpen.exchange(true)) {
        Log::Warning("The sound device is already open for another scene; this one runs silent");
        return backend;
    }
    std::string firstError;
    std::string dummyError;
    bool ok = Impl::TryOpen(m.options, firstError);
    if (!ok) {
        // With no sound card the chosen driver initialises and then cannot open; dummy always can.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = Impl::TryOpen(m.options, dummyError);
        if (ok) Log::Info("No sound device could be opened ({}); sound goes to SDL's dummy driver", firstError);
    }
    if (!ok) {
        g_DeviceOpen = false;
        // Process-wide, so opening further backends does not repeat the warning.
        if (!g_ToldSilent.exchange(true)) {
            Log::Warning("Sound is off: no sound device could be opened ({}), nor SDL's dummy driver ({}); the game "
                         "runs silent. Set SDL_AUDIODRIVER to a working driver to hear it",
                         firstError, dummyError);
        }
        return backend;
    }
    m.open = true;
    // The device may run at another rate or speaker count than was asked for, so ChunkFor converts
    // to the values read back here.
    Mix_QuerySpec(&m.frequency, &m.format, &m.channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    m.driver = driver ? driver : "";
    Mix_AllocateChannels(m.options.mixChannels);
    m.mixChannels.resize(static_cast<std::size_t>(m.options.mixChannels));
    return backend;
}

// Returns 0 for every sound that does not start; real ids begin at 1. The chunk is prepared before
// a channel is sought, so a failed conversion does not make the channel list grow.
VoiceId SdlAudioBackend::Play(const VoiceRequest& request) {
    if (!m->open || !request.clip || request.clip->Frames() == 0) return 0;
    Mix_Chunk* chunk = m->ChunkFor(request.clip, request.pitch);
    if (!chunk) return 0;
    const int channel = m->FreeChannel();
    if (channel < 0) return 0;
    Mix_Volume(channel, ToMixVolume(request.gain));  // before it starts, so no loud first buffer
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        if (!m->toldPlayError) {
            m->toldPlayError = true;
            Log::Warning("Sound '{}' could not start on the device ({}); it plays silent", request.clip->Name(),
                         Mix_GetError());
        }
        return 0;
    }
    const VoiceId id = m->nextVoice++;
    // Recorded only after the mixer has accepted the sound. On failure the slot stays empty, as
    // FreeChannel left it.
    m->mixChannels[static_cast<std::size_t>(channel)] = Impl::Channel{id, chunk, request.loop};
    m->voiceChannel[id] = channel;
    return id;
}

void SdlAudioBackend::Stop(VoiceId voice) {
    const int channel = m->ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    m->Release(channel);
}

void SdlAudioBackend::SetPaused(VoiceId voice, bool paused) {
    const int channel = m->ChannelOf(voice);
    if (channel < 0) return;
    if (paused) Mix_Pause(channel);
    else Mix_Resume(channel);
}

void SdlAudioBackend::SetGain(VoiceId voice, float gain) {
    const int channel = m->ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, ToMixVolume(gain));
}

void SdlAudioBackend::SetLoop(VoiceId voice, bool loop, double secondsLeft) {
    const int channel = m->ChannelOf(voice);
    if (channel < 0) return;
    Impl::Channel& c = m->mixChannels[static_cast<std::size_t>(channel)];
    if (!loop) {
        // Looping cannot be switched off on a running channel, so it is halted after the remaining
        // time: 1.25 s gives 1250 ms. The minimum of 1 matters because an expiry of 0 means none,
        // and the sound would loop on.
        Mix_ExpireChannel(channel, std::max(1, static_cast<int>(std::lround(secondsLeft * 1000.0))));
    } else {
        Mix_ExpireChannel(channel, 0);
        // A channel cannot start looping in place: it restarts as a loop.
        if (!c.loop) Mix_PlayChannel(channel, c.chunk, -1);
    }
    c.loop = loop;
}

void SdlAudioBackend::OnFrame() {
    // Chunks of clips that nobody holds any more.
    for (auto it = m->chunks.begin(); it != m->chunks.end();) {
        if (it->second.clip.expired()) {
            for (auto& c : m->mixChannels) {
                // Clears the pointer before the chunk is freed, so that a later SetLoop cannot
                // hand released memory to the mixer. Freeing also halts a voice still playing it.
                if (c.chunk == it->second.chunk) c.chunk = nullptr;
            }
            Impl::Free(it->second);
            it = m->chunks.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlAudioBackend::IsAudible() const { return m->open; }
bool SdlAudioBackend::IsOpen() const { return m->open; }
std::string SdlAudioBackend::DriverName() const { return m->driver; }
int SdlAudioBackend::DeviceFrequency() const { return m->frequency; }
int SdlAudioBackend::DeviceChannels() const { return m->channels; }
int SdlAudioBackend::AllocatedChannels() const { return static_cast<int>(m->mixChannels.size()); }
std::size_t SdlAudioBackend::CachedChunkCount() const { return m->chunks.size(); }

// The map entry can outlast the sound, as slots are cleaned only on reuse, so the device is asked
// as well.
bool SdlAudioBackend::IsVoiceOnDevice(VoiceId voice) const {
    const int channel = m->ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

std::string SdlAudioBackend::Describe() const {
    if (!m->open) return "silent (no sound device)";
    return "SDL2_mixer on '" + m->driver + "', " + std::to_string(m->frequency) + " Hz, " +
           std::to_string(m->channels) + " speakers";
}

}  // namespace Engine
