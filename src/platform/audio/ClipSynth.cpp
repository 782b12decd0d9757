#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Log.h"

namespace Engine {

namespace {

constexpr double kRate = ClipSynth::kSampleRate;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

constexpr float kEffectPeak = 0.7f;  // about -3 dBFS
constexpr float kMusicPeak = 0.5f;   // about -6 dBFS: music sits under the effects

using Buf = std::vector<float>;

struct Stereo {
    Buf l, r;
    explicit Stereo(std::size_t frames) : l(frames, 0.0f), r(frames, 0.0f) {}
};

std::size_t ToFrames(double seconds) { return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kRate))); }
double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

void Put(Buf& b, std::size_t i, double v) {
    if (i < b.size()) b[i] += static_cast<float>(v);
}

// xorshift32: fixed seeds give the same noise everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_State(seed ? seed : 1u) {}
    double Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<double>(m_State >> 8) / 8388608.0 - 1.0;  // [-1, 1)
    }

private:
    std::uint32_t m_State;
};

class OnePole {
public:
    explicit OnePole(double cutoff) { SetCutoff(cutoff); }
    void SetCutoff(double cutoff) { m_A = 1.0 - std::exp(-kTwoPi * std::min(cutoff, kRate * 0.45) / kRate); }
    double Low(double x) { return m_Y += m_A * (x - m_Y); }
    double High(double x) { return x - Low(x); }

private:
    double m_A = 0;
    double m_Y = 0;
};

// Chamberlin state-variable filter, band-pass output; cutoff kept well below a sixth of the rate.
class BandPass {
public:
    BandPass(double cutoff, double damping) : m_Q(damping) { SetCutoff(cutoff); }
    void SetCutoff(double cutoff) { m_F = 2.0 * std::sin(kPi * std::min(cutoff, kRate / 7.0) / kRate); }
    double Process(double x) {
        m_Low += m_F * m_Band;
        const double high = x - m_Low - m_Q * m_Band;
        m_Band += m_F * high;
        return m_Band;
    }

private:
    double m_F = 0, m_Q = 1, m_Low = 0, m_Band = 0;
};

double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }
double Square(double phase, double dt) {
    double v = phase < 0.5 ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    v -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
    return v;
}
double Triangle(double phase) { return 1.0 - 4.0 * std::fabs(phase - 0.5); }
void Advance(double& phase, double dt) {
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
}

// A sine by rotation: one multiply-add per sample instead of a sin() call.
class Phasor {
public:
    explicit Phasor(double freq) : m_Cos(std::cos(kTwoPi * freq / kRate)), m_Sin(std::sin(kTwoPi * freq / kRate)) {}
    double Next() {
        const double out = m_Y;
        const double x = m_X * m_Cos - m_Y * m_Sin;
        m_Y = m_X * m_Sin + m_Y * m_Cos;
        m_X = x;
        return out;
    }

private:
    double m_Cos, m_Sin, m_X = 1.0, m_Y = 0.0;
};

// exp(-t / tau) by repeated multiplication.
class Decay {
public:
    explicit Decay(double tau) : m_K(std::exp(-1.0 / (tau * kRate))) {}
    double Next() {
        const double out = m_V;
        m_V *= m_K;
        return out;
    }

private:
    double m_K, m_V = 1.0;
};

// Attack, decay to sustain while the gate is open, then a linear release.
double Adsr(double t, double gate, double a, double d, double s, double r) {
    auto held = [&](double x) {
        if (x < a) return x / a;
        if (x < a + d) return 1.0 - (1.0 - s) * (x - a) / d;
        return s;
    };
    if (t <= gate) return held(t);
    return held(gate) * std::max(0.0, 1.0 - (t - gate) / r);
}

// ---- instruments: each adds one note into a mono buffer ----

void Pluck(Buf& b, double start, double dur, double freq, double amp) {
    const std::size_t s0 = ToFrames(start);
    const std::size_t n = ToFrames(dur + 0.08);
    OnePole lp(freq * 8);
    Decay decay(dur * 0.7 + 0.05);
    double phase = 0;
    const double dt = freq / kRate;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        double env = std::min(1.0, t / 0.004) * decay.Next();
        if (t > dur) env *= std::max(0.0, 1.0 - (t - dur) / 0.08);
        if (i % 16 == 0) lp.SetCutoff(freq * (2.0 + 7.0 * std::exp(-t / 0.07)));
        const double x = 0.6 * Triangle(phase) + 0.4 * std::sin(kTwoPi * phase);
        Put(b, s0 + i, amp * env * lp.Low(x));
        Advance(phase, dt);
    }
}

void Marimba(Buf& b, double start, double freq, double amp, double decay) {
    const std::size_t s0 = ToFrames(start);
    const std::size_t n = ToFrames(decay * 4.5);
    const std::size_t bright = std::min(n, ToFrames(0.25));  // the upper partials are gone by then
    Phasor p1(freq), p4(freq * 4.0), p10(freq * 10.0);
    Decay d1(decay), d4(0.04), d10(0.01);
    for (std::size_t i = 0; i < n; ++i) {
        const double attack = std::min(1.0, (i / kRate) / 0.002);
        double v = p1.Next() * d1.Next();
        if (i < bright) v += 0.25 * p4.Next() * d4.Next() + 0.08 * p10.Next() * d10.Next();
        Put(b, s0 + i, amp * attack * v);
    }
}

// Two-operator FM bell with an inharmonic partial.
void Bell(Buf& b, double start, double freq, double amp, double decay) {
    const std::size_t s0 = ToFrames(start);
    const std::size_t n = ToFrames(decay * 5.0);
    // Fewer sidebands on high notes, so that none folds back below the Nyquist frequency.
    const double brightness = 1.8 * std::min(1.0, 1200.0 / freq);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double attack = std::min(1.0, t / 0.0015);
        const double index = brightness * std::exp(-t / (decay * 0.3));
        const double v = std::sin(kTwoPi * freq * t + index * std::sin(kTwoPi * freq * 2.0 * t)) * std::exp(-t / decay) +
                         0.3 * std::sin(kTwoPi * freq * 2.76 * t) * std::exp(-t / (decay * 0.25));
        Put(b, s0 + i, amp * attack * v);
    }
}

// Soft square lead with a little vibrato after the attack.
void Lead(Buf& b, double start, double dur, double freq, double amp) {
    const std::size_t s0 = ToFrames(start);
    const std::size_t n = ToFrames(dur + 0.1);
    OnePole lp1(freq * 3.5), lp2(freq * 5.0);
    double phase = 0, dt = freq / kRate;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        if (i % 16 == 0) {
            dt = freq * (1.0 + 0.004 * std::min(1.0, std::max(0.0, (t - 0.15) / 0.2)) * std::sin(kTwoPi * 5.5 * t)) / kRate;
        }
        const double env = Adsr(t, dur, 0.012, 0.12, 0.7, 0.09);
        const double x = 0.65 * Square(phase, dt) + 0.35 * Triangle(phase);
        Put(b, s0 + i, amp * env * lp2.Low(lp1.Low(x)));
        Advance(phase, dt);
    }
}

// Saw brass: the filter opens with the attack, as a horn's tone brightens when blown.
void Brass(Buf& b, double start, double dur, double freq, double amp, double bend = 0.0, double wah = 0.0) {
    const std::size_t s0 = ToFrames(start);
    const std::size_t n = ToFrames(dur + 0.14);
    OnePole lp1(freq * 2), lp2(freq * 2);
    double phase1 = 0, phase2 = 0.37, f = freq;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double env = Adsr(t, dur, 0.035, 0.15, 0.8, 0.12);
        if (i % 16 == 0) {
            const double bright = std::min(1.0, t / 0.05) * (0.6 + 0.4 * std::exp(-t / 0.2));
            double cutoff = freq * (1.2 + 4.5 * bright);
            if (wah > 0) cutoff = freq * (1.0 + wah * std::sin(kPi * std::min(1.0, t / std::max(0.05, dur))));
            lp1.SetCutoff(cutoff);
            lp2.SetCutoff(cutoff);
            f = freq * (1.0 + 0.006 * std::sin(kTwoPi * 5.0 * t) * std::min(1.0, t / 0.3));
            if (bend != 0.0) f *= std::pow(2.0, bend * std::max(0.0, t - dur * 0.5) / std::max(0.01, dur) / 12.0);
        }
        const double dt1 = f / kRate, dt2 = f * 1.004 / kRate;  // slight detune for body
        const double x = 0.5 * Saw(phase1, dt1) + 0.5 * Saw(phase2, dt2);
        Put(b, s0 + i, amp * env * lp2.Low(lp1.Low(x)));
        Advance(phase1, dt1);
        Advance(phase2, dt2);
    }
}

void SawBass(Buf& b, double start, double dur, double freq, double amp) {
    const std::size_t s0 = ToFrames(start);
    const std::size_t n = ToFrames(dur + 0.05);
    OnePole lp1(600), lp2(600);
    double phase = 0;
    const double dt = freq / kRate;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double env = Adsr(t, dur, 0.004, 0.08, 0.6, 0.05);
        if (i % 16 == 0) {
            const double cutoff = 250.0 + 1100.0 * std::exp(-t / 0.06);
            lp1.SetCutoff(cutoff);
            lp2.SetCutoff(cutoff);
        }
        const double x = 0.7 * Saw(phase, dt) + 0.3 * std::sin(kTwoPi * phase);
        Put(b, s0 + i, amp * env * lp2.Low(lp1.Low(x)));
        Advance(phase, dt);
    }
}

void Kick(Buf& b, double start, double amp, std::uint32_t seed) {
    const std::size_t s0 = ToFrames(start);
    const std::size_t n = ToFrames(0.4);
    Noise noise(seed);
    OnePole click(3000);
    Decay sweep(0.03), body(0.16), snap(0.003);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double f = 48.0 + 110.0 * sweep.Next();
        const double env = std::min(1.0, t / 0.001) * body.Next();
        const double v = std::sin(kTwoPi * phase) * env + 0.3 * click.Low(noise.Next()) * snap.Next();
        Put(b, s0 + i, amp * v);
        phase += f / kRate;
        phase -= std::floor(phase);
    }
}

void Hat(Buf& b, double start, double amp, double decay, std::uint32_t seed) {
    const std::size_t s0 = ToFrames(start);
    const std::size_t n = ToFrames(decay * 6.0);
    Noise noise(seed);
    OnePole hp1(6500), hp2(6500);
    Decay fall(decay);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double env = std::min(1.0, t / 0.0008) * fall.Next();
        Put(b, s0 + i, amp * env * hp2.High(hp1.High(noise.Next())));
    }
}

void Snare(Buf& b, double start, double amp, std::uint32_t seed) {
    const std::size_t s0 = ToFrames(start);
    const std::size_t n = ToFrames(0.45);
    Noise noise(seed);
    BandPass bp(2000, 0.7);
    Phasor tone(190.0);
    Decay rattle(0.09), thump(0.04);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double env = std::min(1.0, t / 0.001);
        const double v = 1.4 * bp.Process(noise.Next()) * rattle.Next() + 0.5 * tone.Next() * thump.Next();
        Put(b, s0 + i, amp * env * v);
    }
}

// Three quick bursts then a tail, as hands do.
void Clap(Buf& b, double start, double amp, std::uint32_t seed) {
    const std::size_t s0 = ToFrames(start);
    const std::size_t n = ToFrames(0.5);
    Noise noise(seed);
    BandPass bp(1400, 0.55);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        double env = 0;
        for (double burst : {0.0, 0.011, 0.022}) {
            if (t >= burst) env = std::max(env, std::exp(-(t - burst) / 0.006));
        }
        if (t >= 0.022) env = std::max(env, 0.6 * std::exp(-(t - 0.022) / 0.1));
        Put(b, s0 + i, amp * env * 1.8 * bp.Process(noise.Next()));
    }
}

// ---- assembling ----

void Scale(Buf& b, float target) {
    float peak = 0;
    for (float v : b) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    const float k = target / peak;
    for (float& v : b) v *= k;
}

void Scale(Stereo& s, float target) {
    float peak = 0;
    for (float v : s.l) peak = std::max(peak, std::fabs(v));
    for (float v : s.r) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    const float k = target / peak;
    for (float& v : s.l) v *= k;
    for (float& v : s.r) v *= k;
}

// A loop is rendered with room for its last notes' tails, which are then laid over its start.
void FoldTail(Buf& b, std::size_t loop) {
    for (std::size_t i = loop; i < b.size(); ++i) b[i % loop] += b[i];
    b.resize(loop);
}

void AddPanned(Stereo& out, const Buf& mono, double gain, double pan) {
    const double angle = (pan + 1.0) * kPi / 4.0;  // equal power
    const double gl = gain * std::cos(angle), gr = gain * std::sin(angle);
    const std::size_t n = std::min(out.l.size(), mono.size());
    for (std::size_t i = 0; i < n; ++i) {
        out.l[i] += static_cast<float>(gl * mono[i]);
        out.r[i] += static_cast<float>(gr * mono[i]);
    }
}

// Ping-pong echo of a send into a looping stereo bus. Run twice round the loop so that the echo
// of the loop's end is already in the delay line at its start.
void AddLoopEcho(Stereo& out, const Buf& send, double delaySeconds, double feedback, double mix) {
    const std::size_t n = send.size();
    const std::size_t d = std::max<std::size_t>(1, ToFrames(delaySeconds));
    std::vector<double> left(d, 0.0), right(d, 0.0);
    std::size_t w = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const double fromLeft = left[w], fromRight = right[w];
            left[w] = send[i] + fromRight * feedback;
            right[w] = fromLeft * feedback;
            if (pass == 1 && i < out.l.size()) {
                out.l[i] += static_cast<float>(mix * fromLeft);
                out.r[i] += static_cast<float>(mix * fromRight);
            }
            w = (w + 1) % d;
        }
    }
}

std::shared_ptr<const AudioClip> MonoClip(std::string_view name, Buf b) {
    return AudioClip::FromFloat(std::string(name), ClipSynth::kSampleRate, 1, std::move(b));
}

std::shared_ptr<const AudioClip> StereoClip(std::string_view name, const Stereo& s) {
    std::vector<float> interleaved(s.l.size() * 2);
    for (std::size_t i = 0; i < s.l.size(); ++i) {
        interleaved[2 * i] = s.l[i];
        interleaved[2 * i + 1] = s.r[i];
    }
    return AudioClip::FromFloat(std::string(name), ClipSynth::kSampleRate, 2, std::move(interleaved));
}

// ---- the actions' short sounds ----

// A sine tone with a soft attack and an exponential fall, optionally gliding by `glide` semitones.
void Tone(Buf& b, double start, double length, double freq, double amp, double attack, double decay, double glide = 0.0,
          double second = 0.0) {
    const std::size_t s0 = ToFrames(start), n = ToFrames(length);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double env = std::min(1.0, t / attack) * std::exp(-t / decay) * std::min(1.0, (length - t) / 0.008);
        const double f = freq * std::pow(2.0, glide * std::min(1.0, t / length) / 12.0);
        Put(b, s0 + i, amp * env * (std::sin(kTwoPi * phase) + second * std::sin(2.0 * kTwoPi * phase)));
        phase += f / kRate;
        phase -= std::floor(phase);
    }
}

// A paper flick: a short band of noise around `centre`, as a banknote snaps through the air.
void Flick(Buf& b, double start, double length, double centre, double amp, std::uint32_t seed) {
    const std::size_t s0 = ToFrames(start), n = ToFrames(length);
    Noise noise(seed);
    BandPass bp(centre, 0.6);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        const double env = std::sin(kPi * std::min(1.0, x * 1.6)) * (1.0 - x);
        Put(b, s0 + i, amp * env * bp.Process(noise.Next()));
    }
}

// Scales a clip so that its loudest 50 ms sit at `rms`, never letting the peak pass `maxPeak`.
void Loudness(Buf& b, double rms, float maxPeak) {
    const std::size_t window = ToFrames(0.05), hop = ToFrames(0.01);
    double loudest = 0;
    for (std::size_t at = 0; at + 1 < std::max<std::size_t>(b.size(), 2); at += hop) {
        double sum = 0;
        const std::size_t end = std::min(b.size(), at + window);
        for (std::size_t i = at; i < end; ++i) sum += static_cast<double>(b[i]) * b[i];
        loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(window)));
        if (end == b.size()) break;
    }
    float peak = 0;
    for (float v : b) peak = std::max(peak, std::fabs(v));
    if (loudest <= 0 || peak <= 0) return;
    const double k = std::min(rms / loudest, static_cast<double>(maxPeak) / peak);
    for (float& v : b) v = static_cast<float>(v * k);
}

// Every effect sits at one loudness, so none jumps out of the mix; frequent ones a little under, the
// moments (an unlock, the level's end) a little over.
constexpr double kEffectLoudness = 0.16;
constexpr double kTickLoudness = 0.11;
constexpr double kHighlightLoudness = 0.2;

// ---- the clips ----

// A rising G-C-E chime: friendly, "come with me".
Buf TakeGuests() {
    Buf b(ToFrames(1.0), 0.0f);
    Bell(b, 0.00, Hz(79), 0.8, 0.28);
    Bell(b, 0.08, Hz(84), 0.8, 0.3);
    Bell(b, 0.16, Hz(88), 0.9, 0.34);
    Loudness(b, kEffectLoudness, kEffectPeak);
    return b;
}

// G-C-E up to a held G over a C chord, with a sparkle on top.
Buf UnlockSlot() {
    Buf b(ToFrames(1.5), 0.0f);
    Brass(b, 0.00, 0.10, Hz(67), 0.5);
    Brass(b, 0.12, 0.10, Hz(72), 0.5);
    Brass(b, 0.24, 0.10, Hz(76), 0.5);
    Brass(b, 0.36, 0.75, Hz(79), 0.55);
    Brass(b, 0.36, 0.75, Hz(72), 0.35);
    Brass(b, 0.36, 0.75, Hz(76), 0.3);
    Brass(b, 0.36, 0.75, Hz(60), 0.3);
    for (int k = 0; k < 4; ++k) Bell(b, 0.36 + 0.05 * k, Hz(84 + (k % 2 ? 4 : 0) + (k / 2) * 3), 0.12, 0.18);
    Loudness(b, kHighlightLoudness, kEffectPeak);
    return b;
}

// Cleaning, two seconds round: a trigger spray ("pssht": the pump's click, then a narrow band of
// mist falling in pitch) and brush strokes, each a crackle of bristles (sparse clicks ringing in a
// band that follows the stroke) over a soft swish. Not a hiss: the energy sits in bands and grains.
Buf CleaningLoop() {
    const std::size_t loop = ToFrames(2.0);
    Buf b(loop + ToFrames(0.6), 0.0f);
    auto spray = [&](double start, double length, std::uint32_t seed) {
        Tone(b, start, 0.04, 520, 0.5, 0.002, 0.01, -6.0);  // the trigger's click
        const std::size_t s0 = ToFrames(start + 0.02), n = ToFrames(length + 0.1);
        Noise noise(seed);
        BandPass bp1(6500, 0.35), bp2(6500, 0.35);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / kRate;
            if (i % 32 == 0) {
                const double f = 4200 + 2600 * std::exp(-t / 0.12);
                bp1.SetCutoff(f);
                bp2.SetCutoff(f);
            }
            const double env = Adsr(t, length, 0.02, 0.06, 0.6, 0.1);
            Put(b, s0 + i, 0.5 * env * bp2.Process(bp1.Process(noise.Next())));
        }
    };
    auto stroke = [&](double start, double length, double from, double to, std::uint32_t seed) {
        const std::size_t s0 = ToFrames(start), n = ToFrames(length);
        Noise noise(seed), grains(seed * 7u + 3u);
        BandPass ring(from, 0.25), swish(from * 0.5, 1.2);
        for (std::size_t i = 0; i < n; ++i) {
            const double x = static_cast<double>(i) / static_cast<double>(n);
            if (i % 32 == 0) {
                ring.SetCutoff(from + (to - from) * x);
                swish.SetCutoff(0.5 * (from + (to - from) * x));
            }
            const double env = std::pow(std::sin(kPi * x), 2.0);
            // Bristles: about 900 clicks a second at the stroke's middle.
            const double click = (grains.Next() * 0.5 + 0.5) < 900.0 * env / kRate ? (grains.Next() > 0 ? 1.0 : -1.0) : 0.0;
            Put(b, s0 + i, env * (3.0 * ring.Process(click * 4.0) + 0.25 * swish.Process(noise.Next())));
        }
    };
    spray(0.05, 0.3, 11);
    spray(1.05, 0.2, 12);
    spray(1.32, 0.12, 13);
    stroke(0.50, 0.24, 1800, 3600, 21);
    stroke(0.80, 0.22, 2000, 3900, 22);
    stroke(1.55, 0.24, 1800, 3400, 23);
    stroke(1.85, 0.26, 1900, 3800, 24);  // runs over the end: folded onto the start
    FoldTail(b, loop);
    Scale(b, kMusicPeak);
    return b;
}

// A low thud: a falling sine with a soft scuff of noise.
Buf FootStep(double pitch, std::uint32_t seed) {
    Buf b(ToFrames(0.16), 0.0f);
    Noise noise(seed);
    OnePole lp(1100);
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = i / kRate;
        const double f = pitch * (0.5 + 0.5 * std::exp(-t / 0.03));
        const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.04);
        const double scuff = lp.Low(noise.Next()) * std::exp(-t / 0.012);
        Put(b, i, env * std::sin(kTwoPi * phase) + 0.8 * scuff);
        phase += f / kRate;
        phase -= std::floor(phase);
    }
    Scale(b, 0.6f);
    return b;
}



// A banknote landing on the carried stack: a bright, very short tick over a paper flick. Played
// once per note, its pitch raised along a streak by the player of it.
Buf NoteIn() {
    Buf b(ToFrames(0.12), 0.0f);
    Tone(b, 0.0, 0.09, Hz(88), 1.0, 0.003, 0.022, 0.0, 0.15);
    Tone(b, 0.0, 0.06, Hz(100), 0.25, 0.003, 0.012);
    Flick(b, 0.0, 0.03, 3200, 0.9, 41);
    Loudness(b, kTickLoudness, 0.5f);
    return b;
}

// A note thrown at a spot: lower and rounder than the note landing, falling a little.
Buf NoteOut() {
    Buf b(ToFrames(0.13), 0.0f);
    Tone(b, 0.0, 0.1, Hz(81), 1.0, 0.004, 0.03, -2.0, 0.1);
    Flick(b, 0.0, 0.04, 2200, 1.1, 42);
    Loudness(b, kTickLoudness, 0.5f);
    return b;
}

// A till: the drawer's thunk, then two bright bells.
Buf Purchase() {
    Buf b(ToFrames(0.9), 0.0f);
    Tone(b, 0.0, 0.09, 150, 0.9, 0.004, 0.03, -5.0);
    Flick(b, 0.0, 0.05, 1500, 0.8, 43);
    Bell(b, 0.07, Hz(96), 0.5, 0.22);
    Bell(b, 0.16, Hz(100), 0.55, 0.3);
    Loudness(b, kEffectLoudness, kEffectPeak);
    return b;
}

// A soft button press: a rounded pop that drops in pitch, with a small click on top.
Buf ButtonPress() {
    Buf b(ToFrames(0.12), 0.0f);
    Tone(b, 0.0, 0.08, 720, 1.0, 0.003, 0.02, -7.0);
    Tone(b, 0.0, 0.03, 2400, 0.15, 0.002, 0.006);
    Loudness(b, kTickLoudness, 0.5f);
    return b;
}

// A group handed to its room: a warm "ding-dong", as a front desk's bell at the door.
Buf HandOver() {
    Buf b(ToFrames(1.0), 0.0f);
    Marimba(b, 0.0, Hz(76), 0.9, 0.22);
    Marimba(b, 0.16, Hz(72), 1.0, 0.3);
    Marimba(b, 0.16, Hz(60), 0.35, 0.3);
    Loudness(b, kEffectLoudness, kEffectPeak);
    return b;
}

// Guests paying: a little cascade of coins into the pile, each a short metallic ping.
Buf GuestPaying() {
    Buf b(ToFrames(0.75), 0.0f);
    const double at[] = {0.0, 0.05, 0.11, 0.16, 0.24, 0.31};
    const int note[] = {91, 96, 93, 98, 95, 100};
    for (int k = 0; k < 6; ++k) {
        const double f = Hz(note[k]);
        Tone(b, at[k], 0.3, f, 0.6 - 0.05 * k, 0.002, 0.05);
        Tone(b, at[k], 0.15, f * 2.76, 0.15, 0.002, 0.02);  // the coin's inharmonic ring
    }
    Loudness(b, kEffectLoudness, kEffectPeak);
    return b;
}

// A room finished: a quick sparkle up a major arpeggio.
Buf RoomDone() {
    Buf b(ToFrames(1.0), 0.0f);
    const int run[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) Bell(b, 0.06 * k, Hz(run[k]), 0.5 + 0.1 * k, 0.2);
    Marimba(b, 0.0, Hz(72), 0.5, 0.3);
    Loudness(b, kEffectLoudness, kEffectPeak);
    return b;
}

// C-E-G-C, a turn, and a bright held C major chord.
Buf Win() {
    Buf b(ToFrames(2.25), 0.0f);
    const double e = 0.14;
    const int run[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        Lead(b, k * e, e * 0.85, Hz(run[k]), 0.35);
        Pluck(b, k * e, e, Hz(run[k] - 12), 0.3);
    }
    Lead(b, 4 * e, e * 0.85, Hz(81), 0.35);
    Lead(b, 5 * e, e * 0.85, Hz(83), 0.35);
    const double hold = 6 * e;
    Lead(b, hold, 1.1, Hz(84), 0.4);
    for (int note : {60, 64, 67, 72}) Brass(b, hold, 1.1, Hz(note), 0.18);
    const int sparkle[] = {84, 88, 91, 96, 91, 96};
    for (int k = 0; k < 6; ++k) Bell(b, hold + 0.06 * k, Hz(sparkle[k]), 0.1, 0.25);
    Loudness(b, kHighlightLoudness, kEffectPeak);
    return b;
}

// "Wah wah wah waaah": a muted horn stepping down by semitones, the last note bending down.
Buf Lose() {
    Buf b(ToFrames(2.6), 0.0f);
    const int notes[] = {67, 66, 65};
    for (int k = 0; k < 3; ++k) Brass(b, k * 0.42, 0.32, Hz(notes[k]), 0.5, 0.0, 3.0);
    Brass(b, 1.26, 1.0, Hz(64), 0.55, -1.5, 3.0);
    Loudness(b, kHighlightLoudness, kEffectPeak);
    return b;
}

// Eight bars at 120 beats a minute in C: C G Am F C G F G, marimba off-beats, bouncy bass,
// a square lead with a ping-pong echo, soft drums.
Stereo BackgroundMusic() {
    const double beat = 0.5, eighth = beat / 2.0, bar = beat * 4.0;
    const std::size_t loop = ToFrames(bar * 8.0);
    const std::size_t total = loop + ToFrames(2.0);
    Buf bass(total, 0.0f), chords(total, 0.0f), lead(total, 0.0f), drums(total, 0.0f), hats(total, 0.0f);

    struct Chord {
        int notes[3];
        int root;
    };
    const Chord C{{60, 64, 67}, 48}, G{{59, 62, 67}, 43}, Am{{60, 64, 69}, 45}, F{{60, 65, 69}, 41};
    const Chord progression[8] = {C, G, Am, F, C, G, F, G};
    const double stabLevel[4] = {0.9, 0.7, 1.0, 0.7};

    for (int b = 0; b < 8; ++b) {
        const double t0 = b * bar;
        const Chord& ch = progression[b];
        const int root = ch.root, fifth = ch.root + 7;
        Pluck(bass, t0 + 0 * eighth, eighth * 1.5, Hz(root), 0.5);
        Pluck(bass, t0 + 3 * eighth, eighth, Hz(root), 0.4);
        Pluck(bass, t0 + 4 * eighth, eighth, Hz(fifth), 0.45);
        Pluck(bass, t0 + 6 * eighth, eighth, Hz(root + 12), 0.4);
        Pluck(bass, t0 + 7 * eighth, eighth, Hz(fifth), 0.35);
        for (int k = 0; k < 4; ++k) {
            for (int note : ch.notes) Marimba(chords, t0 + (2 * k + 1) * eighth, Hz(note), 0.12 * stabLevel[k], 0.25);
        }
        for (int k = 0; k < 8; ++k) {
            Hat(hats, t0 + k * eighth, k % 2 ? 0.09 : 0.05, k % 2 ? 0.035 : 0.02, static_cast<std::uint32_t>(100 + b * 8 + k));
        }
        Kick(drums, t0, 0.55, static_cast<std::uint32_t>(200 + b));
        Kick(drums, t0 + 2 * beat, 0.45, static_cast<std::uint32_t>(300 + b));
        Snare(drums, t0 + beat, 0.16, static_cast<std::uint32_t>(400 + b));
        Snare(drums, t0 + 3 * beat, 0.18, static_cast<std::uint32_t>(500 + b));
    }

    struct Note {
        int bar, pos, len, midi;
    };
    static const Note melody[] = {
        {0, 0, 1, 76}, {0, 1, 1, 79}, {0, 2, 2, 84}, {0, 4, 1, 83}, {0, 5, 1, 79}, {0, 6, 2, 76},
        {1, 0, 2, 74}, {1, 2, 1, 79}, {1, 3, 1, 74}, {1, 4, 2, 71}, {1, 6, 2, 74},
        {2, 0, 1, 72}, {2, 1, 1, 76}, {2, 2, 2, 81}, {2, 4, 1, 79}, {2, 5, 1, 76}, {2, 6, 2, 72},
        {3, 0, 1, 77}, {3, 1, 1, 76}, {3, 2, 1, 74}, {3, 3, 1, 72}, {3, 4, 4, 69},
        {4, 0, 1, 76}, {4, 1, 1, 79}, {4, 2, 2, 84}, {4, 4, 1, 86}, {4, 5, 1, 84}, {4, 6, 2, 79},
        {5, 0, 2, 83}, {5, 2, 1, 81}, {5, 3, 1, 79}, {5, 4, 4, 74},
        {6, 0, 1, 81}, {6, 1, 1, 79}, {6, 2, 1, 77}, {6, 3, 1, 81}, {6, 4, 2, 84}, {6, 6, 2, 81},
        {7, 0, 2, 79}, {7, 2, 1, 77}, {7, 3, 1, 76}, {7, 4, 2, 74}, {7, 6, 1, 71}, {7, 7, 1, 74},
    };
    for (const Note& n : melody) {
        Lead(lead, n.bar * bar + n.pos * eighth, n.len * eighth * 0.85, Hz(n.midi), 0.22);
    }

    for (Buf* part : {&bass, &chords, &lead, &drums, &hats}) FoldTail(*part, loop);
    Stereo mix(loop);
    AddPanned(mix, bass, 1.0, 0.0);
    AddPanned(mix, drums, 1.0, 0.0);
    AddPanned(mix, chords, 1.0, -0.35);
    AddPanned(mix, lead, 1.0, 0.2);
    AddPanned(mix, hats, 1.0, 0.4);
    AddLoopEcho(mix, lead, eighth * 1.5, 0.35, 0.3);
    Scale(mix, kMusicPeak);
    return mix;
}

// Four bars of dance at 126 beats a minute in A minor: Am F C G, four on the floor, off-beat
// bass, syncopated brass stabs and a sixteenth-note arpeggio.
Stereo PartyMusic() {
    const double beat = 60.0 / 126.0, eighth = beat / 2.0, sixteenth = beat / 4.0, bar = beat * 4.0;
    const std::size_t loop = ToFrames(bar * 4.0);
    const std::size_t total = loop + ToFrames(1.0);
    Buf low(total, 0.0f), stabs(total, 0.0f), arp(total, 0.0f), hats(total, 0.0f);
    struct Chord {
        int notes[3];
        int root;
    };
    const Chord progression[4] = {{{57, 60, 64}, 45}, {{57, 60, 65}, 41}, {{55, 60, 64}, 48}, {{55, 59, 62}, 43}};
    const int stabAt[] = {0, 3, 6, 10, 12};
    for (int b = 0; b < 4; ++b) {
        const double t0 = b * bar;
        const Chord& ch = progression[b];
        for (int k = 0; k < 4; ++k) {
            Kick(low, t0 + k * beat, 0.6, static_cast<std::uint32_t>(600 + b * 4 + k));
            SawBass(low, t0 + k * beat + eighth, eighth * 0.8, Hz(ch.root - 12 + (k == 3 ? 12 : 0)), 0.4);
            Hat(hats, t0 + k * beat + eighth, 0.1, 0.09, static_cast<std::uint32_t>(700 + b * 4 + k));
        }
        Clap(low, t0 + beat, 0.3, static_cast<std::uint32_t>(800 + b));
        Clap(low, t0 + 3 * beat, 0.3, static_cast<std::uint32_t>(900 + b));
        for (int s = 0; s < 16; ++s) Hat(hats, t0 + s * sixteenth, 0.03, 0.015, static_cast<std::uint32_t>(1000 + b * 16 + s));
        for (int at : stabAt) {
            for (int note : ch.notes) Brass(stabs, t0 + at * sixteenth, sixteenth * 1.2, Hz(note + 12), 0.07);
        }
        for (int s = 0; s < 16; ++s) {
            const int note = ch.notes[s % 3] + 24 - (s % 6 >= 3 ? 12 : 0);
            Pluck(arp, t0 + s * sixteenth, sixteenth * 0.9, Hz(note), 0.06);
        }
    }
    for (Buf* part : {&low, &stabs, &arp, &hats}) FoldTail(*part, loop);
    Stereo mix(loop);
    AddPanned(mix, low, 1.0, 0.0);
    AddPanned(mix, stabs, 1.0, -0.3);
    AddPanned(mix, arp, 1.0, 0.35);
    AddPanned(mix, hats, 1.0, 0.25);
    Scale(mix, kMusicPeak);
    return mix;
}

}  // namespace

const std::vector<std::string_view>& ClipSynth::Names() {
    static const std::vector<std::string_view> names = {
        kCollectMoney, kTakeGuests, kUnlockSlot, kCleaningLoop, kPartyMusic,
        kFootStep1,    kFootStep2,  kWin,        kLose,         kBackgroundMusic,
        kNoteOut,      kPurchase,   kButtonPress, kHandOver,    kGuestPaying, kRoomDone,
    };
    return names;
}

bool ClipSynth::IsLoop(std::string_view name) {
    return name == kCleaningLoop || name == kPartyMusic || name == kBackgroundMusic;
}

std::shared_ptr<const AudioClip> ClipSynth::Make(std::string_view name) {
    if (name == kCollectMoney) return MonoClip(name, NoteIn());
    if (name == kNoteOut) return MonoClip(name, NoteOut());
    if (name == kPurchase) return MonoClip(name, Purchase());
    if (name == kButtonPress) return MonoClip(name, ButtonPress());
    if (name == kHandOver) return MonoClip(name, HandOver());
    if (name == kGuestPaying) return MonoClip(name, GuestPaying());
    if (name == kRoomDone) return MonoClip(name, RoomDone());
    if (name == kTakeGuests) return MonoClip(name, TakeGuests());
    if (name == kUnlockSlot) return MonoClip(name, UnlockSlot());
    if (name == kCleaningLoop) return MonoClip(name, CleaningLoop());
    if (name == kPartyMusic) return StereoClip(name, PartyMusic());
    if (name == kFootStep1) return MonoClip(name, FootStep(105.0, 31));
    if (name == kFootStep2) return MonoClip(name, FootStep(92.0, 32));
    if (name == kWin) return MonoClip(name, Win());
    if (name == kLose) return MonoClip(name, Lose());
    if (name == kBackgroundMusic) return StereoClip(name, BackgroundMusic());
    Log::Error("There is no synthesised sound named '{}'; use one of ClipSynth::Names()", name);
    return nullptr;
}

// Each clip's length, from the same figures its synthesis starts from (a test holds the two equal).
std::size_t ClipSynth::FramesOf(std::string_view name) {
    if (name == kCollectMoney || name == kButtonPress) return ToFrames(0.12);
    if (name == kNoteOut) return ToFrames(0.13);
    if (name == kPurchase) return ToFrames(0.9);
    if (name == kHandOver || name == kRoomDone || name == kTakeGuests) return ToFrames(1.0);
    if (name == kGuestPaying) return ToFrames(0.75);
    if (name == kUnlockSlot) return ToFrames(1.5);
    if (name == kCleaningLoop) return ToFrames(2.0);
    if (name == kPartyMusic) return ToFrames(60.0 / 126.0 * 4.0 * 4.0);
    if (name == kFootStep1 || name == kFootStep2) return ToFrames(0.16);
    if (name == kWin) return ToFrames(2.25);
    if (name == kLose) return ToFrames(2.6);
    if (name == kBackgroundMusic) return ToFrames(0.5 * 4.0 * 8.0);
    return 0;
}

int ClipSynth::ChannelsOf(std::string_view name) {
    return name == kPartyMusic || name == kBackgroundMusic ? 2 : 1;
}

std::shared_ptr<const AudioClip> ClipSynth::Get(std::string_view name) {
    if (auto it = m_Made.find(name); it != m_Made.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    if (FramesOf(name) == 0) {
        clip = Make(name);  // logs the unknown name
    } else {
        clip = AudioClip::Deferred(std::string(name), kSampleRate, ChannelsOf(name), FramesOf(name),
                                   [key = std::string(name)] {
                                       auto made = Make(key);
                                       return made ? made->FloatSamples() : std::vector<float>{};
                                   });
    }
    if (clip) m_Made.emplace(std::string(name), clip);
    return clip;
}

}  // namespace Engine
