/*
 * Runs the SDL audio backend on SDL's dummy driver, so no sound hardware is needed, and checks
 * opening, the voice limit, the cache of converted clips and a scene driving the device. Each test
 * sets SDL_AUDIODRIVER before it calls Open, then plays generated clips and reads the backend's
 * counters. The device is held by one backend at a time, so a test that opens another must first
 * let go of the one that has it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace Engine;

// Each test runs in a process of its own (ctest), so the driver chosen here does not leak.

namespace {
// Makes a square wave by flipping the sign every 50 samples. The index counts interleaved samples,
// so a stereo clip flips every 25 frames with both channels equal: at 44100 Hz mono gives 441 Hz
// and stereo 882 Hz.
std::shared_ptr<const AudioClip> Tone(const char* name, int rate, int channels, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 50) % 2 ? 0.2f : -0.2f;
    return AudioClip::FromFloat(name, rate, channels, std::move(samples));
}
}  // namespace

TEST(SdlAudioBackend, OpensOnTheDummyDriver) {
    // The last argument replaces a value already set in the environment, so the test does not
    // depend on the machine's own choice of driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = SdlAudioBackend::Open();
    ASSERT_TRUE(backend->IsOpen());
    EXPECT_TRUE(backend->IsAudible());
    EXPECT_EQ(backend->DriverName(), "dummy");
    EXPECT_GT(backend->DeviceFrequency(), 0);
    EXPECT_GE(backend->DeviceChannels(), 1);
    EXPECT_NE(backend->Describe().find("dummy"), std::string::npos);
}

TEST(SdlAudioBackend, FallsBackToTheDummyDriverWhenTheChosenOneFails) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    auto backend = SdlAudioBackend::Open();
    ASSERT_TRUE(backend->IsOpen());
    EXPECT_EQ(backend->DriverName(), "dummy");
    // Falling back still leaves a working backend, so it is reported in the log but not as a
    // warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(log.Contains("dummy driver"));
}

TEST(SdlAudioBackend, OnlyOneBackendHoldsTheDeviceAtATime) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto first = SdlAudioBackend::Open();
    ASSERT_TRUE(first->IsOpen());
    LogCapture log;
    auto second = SdlAudioBackend::Open();
    EXPECT_FALSE(second->IsOpen());
    EXPECT_EQ(second->Play({Tone("t", 48000, 1, 0.5), false, 1.0f, 1.0f, false, "x"}), 0u);  // silent, no crash
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // The device becomes free only when its holder is destroyed. The second backend never had it,
    // and destroying that one must not get in the way of the third.
    first.reset();
    second.reset();
    auto third = SdlAudioBackend::Open();
    EXPECT_TRUE(third->IsOpen());
}

TEST(SdlAudioBackend, OverlappingSoundsGetChannelsUpToTheLimit) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioBackend::Options options;
    // Starting at 4 with a limit of 40 makes the backend allocate more channels while earlier
    // voices are on the device.
    options.mixChannels = 4;
    options.maxMixChannels = 40;
    auto backend = SdlAudioBackend::Open(options);
    ASSERT_TRUE(backend->IsOpen());
    auto clip = Tone("loop", 44100, 2, 0.5);
    std::set<VoiceId> ids;
    for (int i = 0; i < 40; ++i) {
        const VoiceId id = backend->Play({clip, true, 0.5f, 1.0f, false, "many"});
        ASSERT_NE(id, 0u) << i;
        ids.insert(id);
    }
    // A set drops duplicates, so a size of 40 proves that no id was given out twice.
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(backend->AllocatedChannels(), 40);
    EXPECT_EQ(backend->CachedChunkCount(), 1u);  // one conversion, shared
    for (VoiceId id : ids) EXPECT_TRUE(backend->IsVoiceOnDevice(id));

    // Created after the channels are filled, so it counts only what the two refused sounds log.
    LogCapture log;
    EXPECT_EQ(backend->Play({clip, true, 0.5f, 1.0f, false, "many"}), 0u);
    EXPECT_EQ(backend->Play({clip, true, 0.5f, 1.0f, false, "many"}), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);  // said once, not per sound

    const VoiceId stopped = *ids.begin();
    backend->Stop(stopped);
    EXPECT_FALSE(backend->IsVoiceOnDevice(stopped));
    backend->Stop(stopped);  // twice is harmless
    // The limit was reached, so this voice can only get the channel just freed. Its id must still
    // differ from the old one, which the stale Stop below relies on.
    const VoiceId reused = backend->Play({clip, true, 0.5f, 1.0f, false, "again"});
    ASSERT_NE(reused, 0u);
    EXPECT_TRUE(backend->IsVoiceOnDevice(reused));
    backend->Stop(stopped);  // a stale id must not stop the voice that took its channel
    EXPECT_TRUE(backend->IsVoiceOnDevice(reused));
}

TEST(SdlAudioBackend, ConvertsEveryClipFormatAndSkipsEmptyClips) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = SdlAudioBackend::Open();
    ASSERT_TRUE(backend->IsOpen());
    auto mono44 = Tone("m44", 44100, 1, 0.2);
    auto stereo48 = Tone("s48", 48000, 2, 0.2);
    // 8820 samples in two channels are 4410 frames, a tenth of a second.
    auto pcm = AudioClip::FromInt16("pcm", 44100, 2, std::vector<std::int16_t>(8820, 1000));
    for (const auto& clip : {mono44, stereo48, pcm}) {
        EXPECT_NE(backend->Play({clip, true, 1.0f, 1.0f, false, "c"}), 0u) << clip->Name();
    }
    // The clip is already cached at pitch 1. Three clips at pitch 1 and this one at pitch 2 make
    // the four conversions counted next.
    EXPECT_NE(backend->Play({mono44, true, 1.0f, 2.0f, false, "c"}), 0u);
    EXPECT_EQ(backend->CachedChunkCount(), 4u);  // the pitch makes a conversion of its own
    // An id of 0 means that no voice was started, which is the answer for an empty clip as well as
    // for a null one.
    EXPECT_EQ(backend->Play({AudioClip::FromFloat("empty", 48000, 1, {}), false, 1.0f, 1.0f, false, "c"}), 0u);
    EXPECT_EQ(backend->Play({nullptr, false, 1.0f, 1.0f, false, "c"}), 0u);
}

TEST(SdlAudioBackend, ASceneDrivesTheDeviceAndReleasesWhatItNoLongerHolds) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Scene scene;
    auto& audio = scene.AddSystem<AudioSystem>(SdlAudioBackend::Open());
    // A plain pointer into the backend handed to the scene's audio system, so it must not be used
    // after the scene is gone.
    auto* device = audio.BackendAs<SdlAudioBackend>();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->IsOpen());

    auto& src = scene.CreateGameObject("speaker").AddComponent<AudioSource>();
    // The clip is not kept in a local variable: a second reference here would keep it alive and
    // spoil the last check.
    src.SetClip(ClipSynth::Make(ClipSynth::kPartyMusic));
    src.SetLoop(true);
    src.Play();
    scene.Step(1.0 / 60.0);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_EQ(device->CachedChunkCount(), 1u);
    src.Pause();
    src.UnPause();
    src.SetVolume(0.3f);
    src.Stop();
    src.SetClip(nullptr);  // nobody holds the clip any more
    // The cache is looked at after one more step; the conversion need not vanish at the moment the
    // clip is let go.
    scene.Step(1.0 / 60.0);
    EXPECT_EQ(device->CachedChunkCount(), 0u);
}
