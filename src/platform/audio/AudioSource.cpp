/*
 * Playback is arithmetic on the scene clock: a voice stores a clip position and the time it was
 * taken, and its progress is worked out from those two without asking the output device. Play and
 * PlayOneShot store a Voice in m_Main or m_OneShots, then StartVoice hands it to the backend and
 * has the AudioSystem track this source. From then on Refresh, run by that system each frame and
 * by some methods here, removes finished voices and forwards gain changes. Code that changes a
 * running voice's loop or pause state must bring its position and syncedAt up to date as well.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Engine {

namespace {
// Summed frame times drift by rounding; a voice that is this close to its end is over.
constexpr double kEndTolerance = 1e-6;
}  // namespace

AudioSource::~AudioSource() {
    // Normally OnDisable has stopped everything; this covers a source destroyed before it awoke.
    if (m_System) {
        if (m_Main) EndVoice(*m_Main);
        for (Voice& v : m_OneShots) EndVoice(v);
    }
}

double AudioSource::Now() const { return gameObject().scene().GetTime().UnscaledTimeExact(); }

// A voice folded at position 1.0 and time 10.0 with pitch 2 is at 2.0 when the clock reads 10.5.
// For a loop the result keeps growing past the clip length, so callers wrap it themselves.
double AudioSource::PositionAt(const Voice& v, double now) {
    if (v.paused) return v.position;
    return v.position + (now - v.syncedAt) * static_cast<double>(v.pitch);
}

bool AudioSource::OverAt(const Voice& v, double now) {
    if (v.loop) return false;
    return PositionAt(v, now) >= v.clip->Length() - kEndTolerance;
}

// Call this before changing paused: PositionAt ignores the clock for a paused voice, so setting
// the flag first would lose the time played since the last fold.
void AudioSource::Fold(Voice& v, double now) {
    v.position = PositionAt(v, now);
    v.syncedAt = now;
}

bool AudioSource::CanPlay() const {
    return Enabled() && !IsDestroying() && gameObject().ActiveInHierarchy();
}

float AudioSource::GainOf(const Voice& v) const {
    const float group = m_Output ? m_Output->EffectiveGain() : 1.0f;
    return m_Volume * v.volumeScale * group;
}

// Only a successful lookup is cached. While the scene has no AudioSystem, each new voice looks
// again, so one added later serves the voices started after it.
AudioSystem* AudioSource::System() {
    if (!m_System) m_System = gameObject().scene().GetSystem<AudioSystem>();
    return m_System;
}

// The voice must already sit in m_Main or m_OneShots: its address tells the two kinds apart, and
// the device handle is written into it for later calls.
void AudioSource::StartVoice(Voice& v) {
    AudioSystem* system = System();
    if (!system) return;  // silent, state kept
    // Kept on the source: its name keeps its storage from voice to voice.
    VoiceRequest& request = m_Request;
    request.clip = v.clip;
    request.loop = v.loop;
    request.gain = GainOf(v);
    request.pitch = v.pitch;
    request.oneShot = !(m_Main && &v == &*m_Main);
    request.sourceName = name();
    v.sentGain = request.gain;
    v.device = system->Backend().Play(request);
    request.clip.reset();  // the clip is held by the voice, not by the scratch request
    system->Track(*this);
}

// Zeroing the handle makes a second call harmless. The voice itself stays stored, and removing it
// is up to the caller.
void AudioSource::EndVoice(Voice& v) {
    if (v.device && m_System) m_System->Backend().Stop(v.device);
    v.device = 0;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == m_Clip) return;
    if (m_Main) {
        EndVoice(*m_Main);
        m_Main.reset();
    }
    m_Clip = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    if (loop == m_Loop) return;
    m_Loop = loop;
    if (!m_Main) return;
    const double now = Now();
    Voice& v = *m_Main;
    if (OverAt(v, now)) return;  // over already; Refresh drops it
    Fold(v, now);
    const double length = v.clip->Length();
    // The position counts all passes, so it must be wrapped or the voice would be over at once. At
    // 7.5 in a 3-second clip it becomes 1.5; with pitch 0.5 the backend is then told that 3
    // seconds of real time remain.
    if (!loop && length > 0) v.position = std::fmod(v.position, length);  // finish this pass
    v.loop = loop;
    if (v.device && m_System) {
        m_System->Backend().SetLoop(v.device, loop, loop ? 0.0 : (length - v.position) / v.pitch);
    }
}

void AudioSource::SetVolume(float volume) {
    // Clamping does not catch NaN, since comparisons with it are false.
    if (std::isnan(volume)) return;
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    Refresh();
}

void AudioSource::SetPitch(float pitch) {
    if (std::isnan(pitch)) return;
    // The lower bound stays above zero because SetLoop divides by a voice's pitch, and a voice
    // needs forward motion to reach its end.
    m_Pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    m_Output = std::move(group);
    Refresh();
}

void AudioSource::Play() {
    if (!CanPlay()) {
        Log::Warning("The audio source on '{}' cannot play while it is disabled or its object is inactive; "
                     "enable and activate it first",
                     name());
        return;
    }
    if (m_Main) {
        EndVoice(*m_Main);
        m_Main.reset();
    }
    if (!m_Clip) return;
    Voice v;
    v.clip = m_Clip;
    v.syncedAt = Now();
    v.pitch = m_Pitch;
    v.loop = m_Loop;
    m_Main = std::move(v);
    StartVoice(*m_Main);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) return;
    if (!CanPlay()) {
        Log::Warning("The audio source on '{}' cannot play a one-shot while it is disabled or its object is "
                     "inactive; enable and activate it first",
                     name());
        return;
    }
    // Finished one-shots go first so that they do not count towards the limit. New ones are
    // appended, so the front is the oldest still sounding.
    Refresh();
    if (m_OneShots.size() >= kMaxOneShots) {
        EndVoice(m_OneShots.front());
        m_OneShots.erase(m_OneShots.begin());
    }
    Voice v;
    v.clip = std::move(clip);
    v.syncedAt = Now();
    v.pitch = m_Pitch;
    v.volumeScale = std::isnan(volumeScale) ? 1.0f : std::clamp(volumeScale, 0.0f, 1.0f);
    m_OneShots.push_back(std::move(v));
    StartVoice(m_OneShots.back());
}

void AudioSource::Stop() {
    if (m_Main) EndVoice(*m_Main);
    m_Main.reset();
    for (Voice& v : m_OneShots) EndVoice(v);
    m_OneShots.clear();
}

void AudioSource::Pause() {
    const double now = Now();
    auto pause = [&](Voice& v) {
        // A voice that is over is left for Refresh to remove; it is not turned into a paused one.
        if (v.paused || OverAt(v, now)) return;
        Fold(v, now);
        v.paused = true;
        if (v.device && m_System) m_System->Backend().SetPaused(v.device, true);
    };
    if (m_Main) pause(*m_Main);
    for (Voice& v : m_OneShots) pause(v);
}

void AudioSource::UnPause() {
    const double now = Now();
    auto resume = [&](Voice& v) {
        if (!v.paused) return;
        v.paused = false;
        // Restarting the count here leaves out the time spent paused. A voice held at 2.0 from
        // time 10 to 15 would otherwise jump to 7.0 at pitch 1.
        v.syncedAt = now;
        if (v.device && m_System) m_System->Backend().SetPaused(v.device, false);
    };
    if (m_Main) resume(*m_Main);
    for (Voice& v : m_OneShots) resume(v);
}

bool AudioSource::IsPlaying() const {
    const double now = Now();
    if (m_Main && !m_Main->paused && !OverAt(*m_Main, now)) return true;
    for (const Voice& v : m_OneShots) {
        if (!v.paused && !OverAt(v, now)) return true;
    }
    return false;
}

// Can be true together with IsPlaying, as when a one-shot is started after Pause.
bool AudioSource::IsPaused() const {
    const double now = Now();
    if (m_Main && m_Main->paused && !OverAt(*m_Main, now)) return true;
    for (const Voice& v : m_OneShots) {
        if (v.paused && !OverAt(v, now)) return true;
    }
    return false;
}

float AudioSource::Time() const {
    if (!m_Main) return 0.0f;
    const double now = Now();
    if (OverAt(*m_Main, now)) return 0.0f;
    const double length = m_Main->clip->Length();
    const double position = PositionAt(*m_Main, now);
    // A looping voice is never over, so an empty clip can get this far, and fmod by zero would
    // give NaN.
    if (length <= 0) return 0.0f;
    return static_cast<float>(m_Main->loop ? std::fmod(position, length) : position);
}

std::size_t AudioSource::VoiceCount() const {
    const double now = Now();
    std::size_t n = 0;
    if (m_Main && !OverAt(*m_Main, now)) ++n;
    for (const Voice& v : m_OneShots) {
        if (!OverAt(v, now)) ++n;
    }
    return n;
}

// A false result makes the AudioSystem stop tracking this source until StartVoice registers it
// again. Paused voices count as left, so a paused source stays tracked.
bool AudioSource::Refresh() {
    const double now = Now();
    if (m_Main && OverAt(*m_Main, now)) {
        EndVoice(*m_Main);
        m_Main.reset();
    }
    for (auto it = m_OneShots.begin(); it != m_OneShots.end();) {
        if (OverAt(*it, now)) {
            EndVoice(*it);
            it = m_OneShots.erase(it);
        } else {
            ++it;
        }
    }
    auto send = [&](Voice& v) {
        const float gain = GainOf(v);
        if (v.device && m_System && std::fabs(gain - v.sentGain) > 1e-6f) m_System->Backend().SetGain(v.device, gain);
        v.sentGain = gain;
    };
    if (m_Main) send(*m_Main);
    for (Voice& v : m_OneShots) send(v);
    return m_Main || !m_OneShots.empty();
}

void AudioSource::ReserveStorage() {
    // Room for a few one-shots at once, made with the object rather than at its first sound.
    if (m_OneShots.capacity() == 0) m_OneShots.reserve(4);
    // And for its name, which every voice's request carries.
    if (m_Request.sourceName.capacity() < name().size()) m_Request.sourceName.reserve(name().size());
}

void AudioSource::OnEnable() {
    ReserveStorage();  // renamed since it was built
    if (m_PlayOnAwake && !IsPlaying()) Play();
}

// Stop discards the voices, so enabling the source again does not resume them; with m_PlayOnAwake
// set, the clip starts from its beginning.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace Engine
