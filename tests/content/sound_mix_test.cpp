#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "audio/ReferentialSoundClip.h"
#include "content/SoundBank.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"

using Engine::AudioClip;
using Engine::ClipSynth;
using Lodgecraft::Content::SoundBank;

namespace {

// The loudest 50 ms of a clip (RMS over both channels), a stand-in for how loud it is heard.
double LoudestRms(const AudioClip& clip) {
    const std::size_t window = static_cast<std::size_t>(clip.SampleRate() / 20), hop = window / 5;
    double loudest = 0;
    for (std::size_t at = 0; at < clip.Frames(); at += hop) {
        double sum = 0;
        const std::size_t end = std::min(clip.Frames(), at + window);
        for (std::size_t f = at; f < end; ++f) {
            for (int c = 0; c < clip.Channels(); ++c) sum += clip.Sample(f, c) * clip.Sample(f, c);
        }
        loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(window * clip.Channels())));
        if (end == clip.Frames()) break;
    }
    return loudest;
}

double Db(double v) { return v > 0 ? 20.0 * std::log10(v) : -120.0; }

// Mean spectral flatness (geometric over arithmetic mean of the power spectrum, 0 for a pure tone,
// near 1 for white noise) of 1024-frame windows, 200 to 12000 Hz.
double SpectralFlatness(const AudioClip& clip) {
    constexpr std::size_t n = 1024;
    double total = 0;
    int windows = 0;
    for (std::size_t at = 0; at + n <= clip.Frames(); at += n * 4) {
        double energy = 0;
        for (std::size_t i = 0; i < n; ++i) energy += clip.Sample(at + i, 0) * clip.Sample(at + i, 0);
        if (energy < 1e-4) continue;  // silence between strokes says nothing
        const std::size_t lo = 200 * n / static_cast<std::size_t>(clip.SampleRate()), hi = 12000 * n / static_cast<std::size_t>(clip.SampleRate());
        double logSum = 0, sum = 0;
        for (std::size_t k = lo; k < hi; ++k) {
            std::complex<double> bin = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1));
                bin += clip.Sample(at + i, 0) * hann * std::polar(1.0, -2 * M_PI * static_cast<double>(k * i) / n);
            }
            const double p = std::norm(bin) + 1e-12;
            logSum += std::log(p);
            sum += p;
        }
        const double bins = static_cast<double>(hi - lo);
        total += std::exp(logSum / bins) / (sum / bins);
        ++windows;
    }
    return windows ? total / windows : 1.0;
}

struct Level {
    std::string_view name;
    float volume;  // what the game plays it at
};

// Every sound the hotel plays, at the volume it plays it.
const std::vector<Level>& Effects() {
    static const std::vector<Level> effects = {
        {ClipSynth::kCollectMoney, 1}, {ClipSynth::kNoteOut, 1},     {ClipSynth::kUnlockSlot, 1},
        {ClipSynth::kPurchase, 1},     {ClipSynth::kButtonPress, 1}, {ClipSynth::kTakeGuests, 1},
        {ClipSynth::kHandOver, 1},     {ClipSynth::kGuestPaying, 1}, {ClipSynth::kCleaningLoop, 1},
        {ClipSynth::kRoomDone, 1},     {ClipSynth::kPartyMusic, 1},  {ClipSynth::kFootStep1, SoundBank::kFootStepVolume},
        {ClipSynth::kWin, 1},          {ClipSynth::kLose, 1},
    };
    return effects;
}

}  // namespace

// The mix: no effect much louder than the music under it (at most 3 times its loudness, the issue
// asks for under 5), none lost under it, nothing near clipping, and every attack soft (no click:
// the first millisecond stays well under the peak). Writes the table to $LC_AUDIO_DUMP_DIR/levels.md.
TEST(SoundMix, EffectsSitWithinTheMusicsLevelAndNothingIsHarsh) {
    auto music = ClipSynth::Make(ClipSynth::kBackgroundMusic);
    ASSERT_NE(music, nullptr);
    const double musicLoud = LoudestRms(*music) * SoundBank::kMusicVolume;
    std::string table = "| clip | volume | peak dBFS | loudest 50 ms RMS dBFS | × music |\n|---|---|---|---|---|\n";
    table += fmt::format("| {} | {:.2f} | {:.1f} | {:.1f} | 1.00 |\n", ClipSynth::kBackgroundMusic, SoundBank::kMusicVolume,
                         Db(music->Peak() * SoundBank::kMusicVolume), Db(musicLoud));
    for (const Level& e : Effects()) {
        SCOPED_TRACE(std::string(e.name));
        auto clip = ClipSynth::Make(e.name);
        ASSERT_NE(clip, nullptr);
        const double loud = LoudestRms(*clip) * e.volume;
        const double ratio = loud / musicLoud;
        table += fmt::format("| {} | {:.2f} | {:.1f} | {:.1f} | {:.2f} |\n", e.name, e.volume, Db(clip->Peak() * e.volume), Db(loud), ratio);
        EXPECT_LE(ratio, 3.0) << "louder than the music by far";
        EXPECT_GE(ratio, 0.4) << "lost under the music";
        EXPECT_LE(clip->Peak() * e.volume, 0.71f) << "no headroom";
        float firstMs = 0;
        for (std::size_t f = 0; f < static_cast<std::size_t>(clip->SampleRate() / 1000); ++f) {
            for (int c = 0; c < clip->Channels(); ++c) firstMs = std::max(firstMs, std::fabs(clip->Sample(f, c)));
        }
        if (!ClipSynth::IsLoop(e.name)) {
            EXPECT_LE(firstMs, 0.5f * clip->Peak()) << "a hard attack clicks";
        }
    }
    if (const char* dir = std::getenv("LC_AUDIO_DUMP_DIR")) std::ofstream(std::string(dir) + "/levels.md") << table;
    std::printf("%s", table.c_str());
}

// The cleaning sounds like a brush and a spray, not like hiss: its spectrum is far from flat.
TEST(SoundMix, CleaningIsBandsAndGrainsNotWhiteNoise) {
    auto cleaning = ClipSynth::Make(ClipSynth::kCleaningLoop);
    ASSERT_NE(cleaning, nullptr);
    const double flatness = SpectralFlatness(*cleaning);
    EXPECT_LT(flatness, 0.25) << flatness;
    std::printf("cleaning flatness %.3f\n", flatness);
    // The test's own yardstick: white noise reads near 0.5 or above with this window.
    std::vector<float> noise(44100);
    std::uint32_t x = 7;
    for (float& v : noise) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        v = 0.3f * (static_cast<float>(x >> 8) / 8388608.0f - 1.0f);
    }
    auto white = AudioClip::FromFloat("white", 44100, 1, std::move(noise));
    EXPECT_GT(SpectralFlatness(*white), 0.45);
}

// Every action has its own sound in the bank, and no two share one.
TEST(SoundMix, EachActionHasItsOwnSound) {
    auto bank = SoundBank::Make();
    const std::vector<const Quillon::ReferentialSoundClip*> actions = {
        bank->collectMoney.get(), bank->noteOut.get(),     bank->unlockSlot.get(),   bank->purchase.get(),
        bank->buttonPress.get(),  bank->takeGuests.get(),  bank->handOver.get(),     bank->guestPaying.get(),
        bank->cleaningLoop.get(), bank->roomDone.get(),
    };
    for (std::size_t i = 0; i < actions.size(); ++i) {
        ASSERT_TRUE(actions[i] && actions[i]->clip) << i;
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(actions[i]->clip->Name(), actions[j]->clip->Name());
    }
}
