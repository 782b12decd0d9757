/*
 * Checks the synthesised clips, the clip type that holds their samples and the WAV writer, with no
 * audio device in play. Many tests walk ClipSynth::Names() and build clips with ClipSynth::Make,
 * which gives a new clip on each call, while the registry tests use Get, which hands back one
 * shared clip for a name. Where logged errors are counted, the LogCapture is created before the
 * call that fails. The writing tests put files in the temporary directory and delete them again,
 * unless an environment variable names the output folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"

using namespace Engine;

namespace {

// Root mean square of the sample-to-sample steps: how much the signal moves between two frames.
double StepRms(const AudioClip& clip) {
    double sum = 0;
    std::size_t n = 0;
    for (int c = 0; c < clip.Channels(); ++c) {
        // Starts at frame 1 because a step needs the frame before it, and stays within one channel
        // so that left and right are not compared with each other.
        for (std::size_t f = 1; f < clip.Frames(); ++f) {
            const double d = clip.Sample(f, c) - clip.Sample(f - 1, c);
            sum += d * d;
            ++n;
        }
    }
    // A clip with fewer than two frames has no steps, so the count is tested before dividing. For
    // a mono clip of 0, 0.3, -0.1 the steps are 0.3 and -0.4, which gives sqrt((0.09 + 0.16) / 2),
    // about 0.35.
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

}  // namespace

TEST(ClipSynth, EveryClipIsAudibleWithoutClippingAndOfASaneLength) {
    for (std::string_view name : ClipSynth::Names()) {
        // Adds the clip's name to a failure inside the loop, since the assertions themselves
        // mostly do not say which clip broke.
        SCOPED_TRACE(std::string(name));
        auto clip = ClipSynth::Make(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->SampleRate(), ClipSynth::kSampleRate);
        EXPECT_GT(clip->Length(), 0.1);
        EXPECT_LT(clip->Length(), 20.0);
        EXPECT_GE(clip->Peak(), 0.3f);   // not near silence
        EXPECT_LE(clip->Peak(), 0.95f);  // headroom, nothing clips
        EXPECT_GT(clip->Rms(), 0.02f);
        // The mean runs over the samples of both channels together, so opposite offsets on left
        // and right would cancel here.
        double mean = 0;
        for (float v : clip->FloatSamples()) mean += v;
        EXPECT_LT(std::fabs(mean / static_cast<double>(clip->FloatSamples().size())), 0.01) << "DC offset";
    }
}

TEST(ClipSynth, MakingAClipTwiceGivesTheSameSamples) {
    for (std::string_view name : ClipSynth::Names()) {
        SCOPED_TRACE(std::string(name));
        auto a = ClipSynth::Make(name);
        auto b = ClipSynth::Make(name);
        ASSERT_TRUE(a && b);
        // The id belongs to the clip object, not to its name or content: equal samples still come
        // with two ids.
        EXPECT_NE(a->Id(), b->Id());
        EXPECT_EQ(a->FloatSamples(), b->FloatSamples());
    }
}

TEST(ClipSynth, ClipsAreDistinctSounds) {
    // Two names sharing one recipe by mistake would give equal samples.
    const auto& names = ClipSynth::Names();
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (auto name : names) clips.push_back(ClipSynth::Make(name));
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // Starting at i + 1 compares each pair once and no clip with itself, so 4 clips would take
        // 6 comparisons.
        for (std::size_t j = i + 1; j < clips.size(); ++j) {
            EXPECT_NE(clips[i]->FloatSamples(), clips[j]->FloatSamples()) << names[i] << " vs " << names[j];
        }
    }
}

TEST(ClipSynth, LoopsJoinTheirEndToTheirStartWithoutAJump) {
    for (std::string_view name : ClipSynth::Names()) {
        if (!ClipSynth::IsLoop(name)) continue;
        SCOPED_TRACE(std::string(name));
        auto clip = ClipSynth::Make(name);
        ASSERT_NE(clip, nullptr);
        // The limit scales with how much the clip itself moves: a typical step of 0.01 allows a
        // seam below 0.04, so a smooth hum is held to a smaller jump than noise is.
        const double typicalStep = StepRms(*clip);
        for (int c = 0; c < clip->Channels(); ++c) {
            // In a loop the last frame is followed by frame 0, so this difference is the step
            // heard at the join.
            const double seam = std::fabs(clip->Sample(0, c) - clip->Sample(clip->Frames() - 1, c));
            EXPECT_LT(seam, 4.0 * typicalStep) << "channel " << c;
        }
    }
}

TEST(ClipSynth, MusicLoopsAreWholeBars) {
    auto bgm = ClipSynth::Make(ClipSynth::kBackgroundMusic);
    auto party = ClipSynth::Make(ClipSynth::kPartyMusic);
    ASSERT_TRUE(bgm && party);
    EXPECT_NEAR(bgm->Length(), 16.0, 1e-3);  // 8 bars at 120 beats a minute
    // Four bars of four beats are 16 beats of 60/126 s, about 7.619 s. The tolerance of a
    // millisecond leaves room for rounding to a whole frame.
    EXPECT_NEAR(party->Length(), 16.0 * 60.0 / 126.0, 1e-3);  // 4 bars at 126
    EXPECT_EQ(bgm->Channels(), 2);
    // Stereo in earnest: the parts are panned, so the channels differ.
    EXPECT_NE(bgm->Sample(bgm->Frames() / 3, 0), bgm->Sample(bgm->Frames() / 3, 1));
}

TEST(ClipSynth, RegistryMakesEachClipOnceAndRefusesUnknownNames) {
    ClipSynth registry;
    auto a = registry.Get(ClipSynth::kCollectMoney);
    auto b = registry.Get(ClipSynth::kCollectMoney);
    ASSERT_NE(a, nullptr);
    // Compares the pointers, not the samples: the second Get must return the very same clip.
    EXPECT_EQ(a, b);
    LogCapture log;
    EXPECT_EQ(registry.Get("NoSuchSound"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("NoSuchSound"));
}

TEST(AudioClip, RefusesUnusableSamplesAndFormats) {
    LogCapture log;
    // Each call breaks one rule: the rate, the channel count, three samples that do not divide
    // into stereo frames, and a NaN. Together they must log the four errors counted below.
    EXPECT_EQ(AudioClip::FromFloat("rate", 1000, 1, {0.0f}), nullptr);
    EXPECT_EQ(AudioClip::FromFloat("channels", 44100, 3, {0.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_EQ(AudioClip::FromFloat("odd", 44100, 2, {0.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_EQ(AudioClip::FromFloat("nan", 48000, 1, {0.0f, std::nanf("")}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 4);

    // Having no samples is not an error: the result is a valid clip of length 0.
    auto empty = AudioClip::FromFloat("empty", 48000, 1, {});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Length(), 0.0);
    // Samples are interleaved, so the first two are left and right of frame 0. Divided by 32768
    // they give 0.5 and -1.0, and the peak of 1.0 comes from the magnitude of the negative one.
    auto pcm = AudioClip::FromInt16("pcm", 48000, 2, {16384, -32768, 0, 32767});
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->Frames(), 2u);
    EXPECT_FLOAT_EQ(pcm->Sample(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(pcm->Sample(0, 1), -1.0f);
    EXPECT_FLOAT_EQ(pcm->Peak(), 1.0f);
    EXPECT_EQ(pcm->Sample(5, 0), 0.0f);  // out of range reads silence
    EXPECT_NEAR(pcm->Length(), 2.0 / 48000.0, 1e-12);
}

TEST(WavFile, WritesAPcmFileThatReadsBackAsTheClip) {
    // The 1.5 is accepted here, as only non-finite values are refused; it is brought into range
    // when the file is written.
    auto clip = AudioClip::FromFloat("tone", 44100, 2, {0.5f, -0.5f, 0.25f, 1.5f});
    ASSERT_NE(clip, nullptr);
    const auto path = std::filesystem::temp_directory_path() / "lc_wav_test.wav";
    ASSERT_TRUE(WavFile::Write(*clip, path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_EQ(bytes.size(), 44u + 8u);
    // WAV fields store the lowest byte first, so the bytes 0x44 0xAC 0 0 read as 44100.
    auto u32 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    auto s16 = [&](std::size_t at) { return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out the 8 bytes up to and including itself: 52 bytes in the file give
    // 44.
    EXPECT_EQ(u32(4), 36u + 8u);
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(40), 8u);
    EXPECT_EQ(s16(44), 16384);   // 0.5
    EXPECT_EQ(s16(46), -16384);  // -0.5
    EXPECT_EQ(s16(50), 32767);   // 1.5 clamps

    LogCapture log;
    EXPECT_FALSE(WavFile::Write(*clip, "/nonexistent-dir/x.wav"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Writes every synthesised clip as WAV into $LC_AUDIO_DUMP_DIR, for listening and level checks
// with outside tools; without the variable it only checks that the writer accepts every clip.
TEST(ClipSynth, EveryClipCanBeWrittenForListening) {
    const char* dir = std::getenv("LC_AUDIO_DUMP_DIR");
    // A folder of this run's own: another test program may be writing and removing its own at once.
    const auto out = dir ? std::filesystem::path(dir)
                         : std::filesystem::temp_directory_path() / ("lc_audio_dump-" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);
    for (std::string_view name : ClipSynth::Names()) {
        auto clip = ClipSynth::Make(name);
        ASSERT_NE(clip, nullptr);
        const auto path = out / (std::string(name) + ".wav");
        EXPECT_TRUE(WavFile::Write(*clip, path.string()));
        EXPECT_EQ(std::filesystem::file_size(path), 44u + clip->Frames() * clip->Channels() * 2u);
    }
    // Only the folder this test named itself is removed; one given by the caller keeps its files.
    if (!dir) std::filesystem::remove_all(out);
}

TEST(ClipSynth, RegistryClipsKnowTheirLengthBeforeTheirSamplesAreMade) {
    ClipSynth registry;
    for (std::string_view name : ClipSynth::Names()) {
        SCOPED_TRACE(std::string(name));
        auto lazy = registry.Get(name);
        ASSERT_NE(lazy, nullptr);
        EXPECT_FALSE(lazy->Realised());
        auto made = ClipSynth::Make(name);
        ASSERT_NE(made, nullptr);
        // The promised size is compared with a clip made in full, so a recipe whose length changes
        // without its promise changing fails here.
        EXPECT_EQ(lazy->Frames(), made->Frames());
        EXPECT_EQ(lazy->Channels(), made->Channels());
        EXPECT_DOUBLE_EQ(lazy->Length(), made->Length());
        EXPECT_FALSE(lazy->Realised()) << "reading the length made the samples";
        // Asking for the samples is what makes them, so this line has to come after the checks
        // that nothing was realised yet.
        EXPECT_EQ(lazy->FloatSamples(), made->FloatSamples());
        EXPECT_TRUE(lazy->Realised());
        EXPECT_EQ(registry.Get(name), lazy);
    }
}

TEST(AudioClipDeferred, AMakerOfTheWrongLengthIsFittedToTheLengthPromised) {
    struct Case {
        std::vector<float> made;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {{0.5f, 0.25f}, {0.5f, 0.25f, 0.0f, 0.0f}},                 // short: padded with silence
        {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {0.1f, 0.2f, 0.3f, 0.4f}},  // long: cut
        {{0.1f, NAN, INFINITY, 0.4f}, {0.1f, 0.0f, 0.0f, 0.4f}},     // non-finite: silenced
    };
    for (const Case& c : cases) {
        // The promise is 2 channels of 2 frames, so 4 samples: a maker returning 2 leaves two to
        // fill, and one returning 5 loses its last. The lambda captures its own copy, so it does
        // not depend on the case list when it is called.
        auto clip = AudioClip::Deferred("odd", 44100, 2, 2, [made = c.made] { return made; });
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Frames(), 2u);
        EXPECT_EQ(clip->ToFloat(), c.expected);
        // Frame 1, channel 1 of a stereo clip is sample 1 * 2 + 1 = 3.
        EXPECT_FLOAT_EQ(clip->Sample(1, 1), c.expected[3]);
    }
    // A missing maker and a bad rate are refused by Deferred itself, not later when samples are
    // asked for.
    EXPECT_EQ(AudioClip::Deferred("none", 44100, 1, 10, nullptr), nullptr);
    EXPECT_EQ(AudioClip::Deferred("rate", 10, 1, 10, [] { return std::vector<float>(10); }), nullptr);
}
