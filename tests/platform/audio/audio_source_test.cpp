/*
 * Follows sounds from AudioSource through AudioSystem to a silent output that records what it was
 * asked to play. Tests compare two views: what the source says of itself (playing, time, voice
 * count) and what the output holds, where Played() keeps voices that were started and Active()
 * those still going. Time passes only through Frames(n), n sixtieths of a second, so clip lengths
 * are chosen to end on a known frame. Calls such as Play and Stop reach the output at once, while
 * natural endings and mixer changes show after a step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::shared_ptr<const AudioClip> Clip(const std::string& name, double seconds, int rate = 48000) {
    // Rounded, not truncated: a product such as 0.1 × 48000 may land just under the whole number,
    // and a lost sample would shorten the clip.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    return AudioClip::FromFloat(name, rate, 1, std::vector<float>(frames, 0.1f));
}

struct AudioScene {
    Scene scene;
    // The order matters: the system is added to the scene above, and the output is taken from that
    // system. The fixture relies on a system added without arguments using the silent backend.
    AudioSystem& audio = scene.AddSystem<AudioSystem>();
    NullAudioBackend& out = *audio.BackendAs<NullAudioBackend>();

    AudioSource& Source(const std::string& name, std::shared_ptr<const AudioClip> clip, bool loop = false,
                        bool playOnAwake = false, Transform* parent = nullptr) {
        // The scope stays open until the return, so clip, loop and play-on-awake are set before
        // the source wakes. Without it the flag would come too late to start the sound.
        auto build = scene.Build();
        auto& source = scene.CreateGameObject(name, parent).AddComponent<AudioSource>();
        source.SetClip(std::move(clip));
        source.SetLoop(loop);
        source.SetPlayOnAwake(playOnAwake);
        return source;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }
};

}  // namespace

TEST(AudioSource, StoppedSourceAnswersCalmly) {
    AudioScene s;
    auto& src = s.Source("idle", nullptr);
    // Each call here has nothing to act on, and none may start a voice or leave the source marked
    // as paused.
    src.Stop();
    src.Pause();
    src.UnPause();
    src.PlayOneShot(nullptr);
    src.Play();  // no clip: nothing to play
    s.Frames(2);
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_FALSE(src.IsPaused());
    EXPECT_EQ(src.Time(), 0.0f);
    EXPECT_EQ(src.VoiceCount(), 0u);
    EXPECT_TRUE(s.out.Played().empty());
}

TEST(AudioSource, NonLoopingClipPlaysForItsLengthThenStops) {
    AudioScene s;
    auto& src = s.Source("pile", Clip("blip", 0.5));
    s.Frames(3);  // start somewhere other than time zero
    src.Play();
    EXPECT_TRUE(src.IsPlaying());
    // 29 frames are 0.483 s, just short of the clip's 0.5 s; the next one reaches the end.
    s.Frames(29);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_NEAR(src.Time(), 29.0 / 60.0, 1e-4);
    EXPECT_EQ(s.out.ActiveCount(), 1u);
    s.Frames(1);  // 0.5 s have passed
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_EQ(src.Time(), 0.0f);
    EXPECT_EQ(s.out.ActiveCount(), 0u);  // the output was told at the start of the frame
    EXPECT_EQ(s.out.CountPlayed("blip"), 1);
    EXPECT_EQ(s.out.Played().back().sourceName, "pile");
}

TEST(AudioSource, LoopKeepsPlayingWithOneVoiceAndItsTimeWraps) {
    AudioScene s;
    auto& src = s.Source("music", Clip("tune", 0.5), true);
    src.Play();
    s.Frames(100);
    EXPECT_TRUE(src.IsPlaying());
    // 100 frames are 1.667 s, three full passes of 0.5 s and 0.167 s into the fourth.
    EXPECT_NEAR(src.Time(), std::fmod(100.0 / 60.0, 0.5), 1e-4);
    // The output loops the voice itself; the source does not start a new one for each pass.
    EXPECT_EQ(s.out.CountPlayed("tune"), 1);
    ASSERT_EQ(s.out.ActiveCount(), 1u);
    EXPECT_TRUE(s.out.Active()[0].request.loop);
}

TEST(AudioSource, PlayRestartsFromTheBeginning) {
    AudioScene s;
    auto& src = s.Source("a", Clip("c", 1.0));
    src.Play();
    s.Frames(30);
    src.Play();
    EXPECT_EQ(src.Time(), 0.0f);
    EXPECT_EQ(s.out.CountPlayed("c"), 2);
    EXPECT_EQ(s.out.ActiveCount(), 1u);  // the first voice was stopped, not left to overlap
    // The second second is counted from the restart: the clip ends 60 frames after the second
    // Play, not after the first.
    s.Frames(59);
    EXPECT_TRUE(src.IsPlaying());
    s.Frames(1);
    EXPECT_FALSE(src.IsPlaying());
}

TEST(AudioSource, PlayOnAwakeStartsWhenTheObjectIsCreated) {
    AudioScene s;
    AudioSource* withFlag = nullptr;
    AudioSource* without = nullptr;
    {
        auto build = s.scene.Build();
        withFlag = &s.scene.CreateGameObject("bgm").AddComponent<AudioSource>();
        withFlag->SetClip(Clip("tune", 2.0));
        withFlag->SetLoop(true);
        withFlag->SetPlayOnAwake(true);
        without = &s.scene.CreateGameObject("fx").AddComponent<AudioSource>();
        without->SetClip(Clip("blip", 0.2));
        EXPECT_TRUE(s.out.Played().empty());  // fields first, creation when the scope closes
    }
    EXPECT_TRUE(withFlag->IsPlaying());
    EXPECT_FALSE(without->IsPlaying());
    EXPECT_EQ(s.out.CountPlayed("tune"), 1);
    EXPECT_EQ(s.out.CountPlayed("blip"), 0);
}

TEST(AudioSource, DeactivatingStopsEverySoundAndReactivatingReplaysOnlyPlayOnAwake) {
    AudioScene s;
    auto& room = s.scene.CreateGameObject("room");
    auto& ambience = s.Source("ambience", Clip("hum", 1.0), true, true, &room.transform());
    auto& cleaning = s.Source("cleaning", Clip("spray", 1.0), true, false, &room.transform());
    cleaning.Play();
    // Together with the two loops this makes three voices, and its 0.3 s outlast the 5 frames
    // stepped before the count.
    cleaning.PlayOneShot(Clip("blip", 0.3));
    s.Frames(5);
    ASSERT_EQ(s.out.ActiveCount(), 3u);

    room.SetActive(false);
    EXPECT_FALSE(ambience.IsPlaying());
    EXPECT_FALSE(cleaning.IsPlaying());
    EXPECT_EQ(s.out.ActiveCount(), 0u);

    // Only the ambience starts over, from time zero. The cleaning loop was started by hand, so it
    // stays silent, and the interrupted one-shot does not resume.
    room.SetActive(true);
    EXPECT_TRUE(ambience.IsPlaying());
    EXPECT_EQ(ambience.Time(), 0.0f);
    EXPECT_FALSE(cleaning.IsPlaying());
    EXPECT_EQ(s.out.ActiveCount(), 1u);

    ambience.SetEnabled(false);  // disabling the component alone stops it too
    EXPECT_FALSE(ambience.IsPlaying());
    EXPECT_EQ(s.out.ActiveCount(), 0u);
}

TEST(AudioSource, DestroyingTheObjectStopsItsSoundAtTheEndOfTheFrame) {
    AudioScene s;
    auto& src = s.Source("guest", Clip("music", 5.0), true);
    src.Play();
    src.PlayOneShot(Clip("step", 1.0));
    // The reference src dangles once the object is destroyed, so the test asks this Ref instead
    // after the step.
    Ref<AudioSource> ref(&src);
    s.scene.Destroy(&src.gameObject());
    EXPECT_EQ(s.out.ActiveCount(), 2u);  // deferred, like every destruction
    s.Frames(1);
    EXPECT_TRUE(ref.IsNull());
    EXPECT_EQ(s.out.ActiveCount(), 0u);
    // The system's list of sources is read one frame later than the voices, leaving it a step to
    // drop the dead entry.
    s.Frames(1);
    EXPECT_EQ(s.audio.TrackedSourceCount(), 0u);
}

TEST(AudioSource, OneShotsOverlapWithoutTouchingTheClipAndEndOnTheirOwn) {
    AudioScene s;
    auto music = Clip("music", 10.0);
    auto blip = Clip("blip", 0.1);
    auto& src = s.Source("player", music, true);
    src.Play();
    src.PlayOneShot(blip);
    s.Frames(1);
    // Started one frame after the first blip, so it also ends one frame later: the first is over
    // at frame 6, this one at frame 7.
    src.PlayOneShot(blip, 0.5f);
    EXPECT_EQ(src.Clip(), music);
    EXPECT_EQ(src.VoiceCount(), 3u);
    EXPECT_EQ(s.out.CountPlayed("blip"), 2);
    EXPECT_TRUE(s.out.Played().back().oneShot);
    EXPECT_NEAR(s.out.Played().back().gain, 0.5f, 1e-6f);
    s.Frames(5);  // the first blip (0.1 s = 6 frames) is over
    EXPECT_EQ(src.VoiceCount(), 2u);
    s.Frames(1);
    EXPECT_EQ(src.VoiceCount(), 1u);
    EXPECT_EQ(s.out.ActiveCount(), 1u);
    EXPECT_TRUE(src.IsPlaying());
    // The endless music is the one voice left, and only a Stop ends it.
    src.Stop();
    EXPECT_EQ(s.out.ActiveCount(), 0u);
}

TEST(AudioSource, AOneShotAloneCountsAsPlayingUntilItEnds) {
    AudioScene s;
    auto& src = s.Source("pile", nullptr);
    src.PlayOneShot(Clip("coin", 0.25));
    // 0.25 s are 15 frames, so the coin still sounds after 14 and is over after one more.
    s.Frames(14);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_EQ(src.Time(), 0.0f);  // time belongs to the main clip
    s.Frames(1);
    EXPECT_FALSE(src.IsPlaying());
}

TEST(AudioSource, OneShotsPastTheLimitCutTheOldest) {
    AudioScene s;
    auto& src = s.Source("spam", nullptr);
    // With a limit of 32 this starts 37 shots, s0 to s36, and the first five are cut. The names
    // checked below are written out, so look at them again if the limit changes.
    for (std::size_t i = 0; i < AudioSource::kMaxOneShots + 5; ++i) src.PlayOneShot(Clip(fmt::format("s{}", i), 1.0));
    EXPECT_EQ(src.VoiceCount(), AudioSource::kMaxOneShots);
    EXPECT_EQ(s.out.ActiveCount(), AudioSource::kMaxOneShots);
    EXPECT_FALSE(s.out.IsPlaying("s0"));
    EXPECT_TRUE(s.out.IsPlaying("s36"));
}

TEST(AudioSource, SoundsRunOnTheUnscaledClockSoAPausedGameStillHearsThemEnd) {
    AudioScene s;
    auto& src = s.Source("win", Clip("jingle", 0.5));
    // Scaled time stands still from here on, yet the 0.5 s jingle must still end after 30 frames.
    s.scene.GetTime().SetTimeScale(0.0f);
    src.Play();
    s.Frames(29);
    EXPECT_TRUE(src.IsPlaying());
    s.Frames(1);
    EXPECT_FALSE(src.IsPlaying());
}

TEST(AudioSource, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioScene s;
    auto& src = s.Source("a", Clip("c", 0.5));
    src.Play();
    s.Frames(10);
    src.Pause();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_TRUE(src.IsPaused());
    ASSERT_EQ(s.out.ActiveCount(), 1u);
    EXPECT_TRUE(s.out.Active()[0].paused);
    // These 100 frames are far longer than the whole clip, so a clock that ran on during the pause
    // would have ended the voice.
    s.Frames(100);
    EXPECT_NEAR(src.Time(), 10.0 / 60.0, 1e-4);
    EXPECT_EQ(s.out.ActiveCount(), 1u);  // a paused voice is not over
    src.UnPause();
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_FALSE(s.out.Active()[0].paused);
    // The 10 frames played before the pause count: 10 + 19 is one short of the clip's 30.
    s.Frames(19);
    EXPECT_TRUE(src.IsPlaying());
    s.Frames(1);
    EXPECT_FALSE(src.IsPlaying());
}

TEST(AudioSource, ADisabledOrInactiveSourceRefusesToPlayAndSaysWhy) {
    AudioScene s;
    auto& src = s.Source("off", Clip("c", 1.0));
    // Three refused calls give three warnings: Play and PlayOneShot on the disabled component,
    // then Play on the inactive object. Each case is enough on its own to refuse.
    LogCapture log;
    src.SetEnabled(false);
    src.Play();
    src.PlayOneShot(Clip("d", 1.0));
    EXPECT_FALSE(src.IsPlaying());
    src.SetEnabled(true);
    src.gameObject().SetActive(false);
    src.Play();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_TRUE(s.out.Played().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("'off'"));
}

TEST(AudioSource, SettingAnotherClipStopsTheMainVoiceOnly) {
    AudioScene s;
    auto first = Clip("first", 2.0);
    auto& src = s.Source("a", first);
    src.Play();
    src.PlayOneShot(Clip("shot", 2.0));
    src.SetClip(first);  // the same clip changes nothing
    EXPECT_EQ(src.VoiceCount(), 2u);
    // A different clip cuts the main voice and does not start by itself, so the one-shot is the
    // only voice left.
    src.SetClip(Clip("second", 2.0));
    EXPECT_EQ(src.VoiceCount(), 1u);
    EXPECT_FALSE(s.out.IsPlaying("first"));
    EXPECT_TRUE(s.out.IsPlaying("shot"));
    EXPECT_EQ(src.Time(), 0.0f);
}

TEST(AudioSource, TurningLoopOffLetsThePresentPassFinish) {
    AudioScene s;
    auto& src = s.Source("clean", Clip("spray", 0.5), true);
    src.Play();
    s.Frames(40);  // 0.667 s: one pass and a third
    // Clearing the flag does not cut the voice. The output marks it as expiring, and the source
    // works out the end of the pass it is in: after 40 frames that is frame 60, 20 frames on.
    src.SetLoop(false);
    ASSERT_EQ(s.out.ActiveCount(), 1u);
    EXPECT_TRUE(s.out.Active()[0].expiring);
    s.Frames(19);
    EXPECT_TRUE(src.IsPlaying());
    s.Frames(1);  // the pass ends at 1.0 s
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_EQ(s.out.ActiveCount(), 0u);
}

TEST(AudioSource, PitchScalesTheTimeAVoiceTakesAndIsKeptInRange) {
    AudioScene s;
    auto& src = s.Source("a", Clip("c", 0.5));
    // Double pitch halves the time: the 0.5 s clip takes 0.25 s, or 15 frames. The voice keeps the
    // pitch it started with, so the change after Play does not stretch it.
    src.SetPitch(2.0f);
    src.Play();
    src.SetPitch(1.0f);  // applies to the next voice, not to this one
    s.Frames(14);
    EXPECT_TRUE(src.IsPlaying());
    s.Frames(1);
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_FLOAT_EQ(s.out.Played().back().pitch, 2.0f);

    // Values out of range are clamped, not refused, so a negative pitch becomes the smallest one
    // allowed. NaN comes while the pitch is already at that minimum and must leave it there.
    src.SetPitch(100.0f);
    EXPECT_EQ(src.Pitch(), AudioSource::kMaxPitch);
    src.SetPitch(-1.0f);
    EXPECT_EQ(src.Pitch(), AudioSource::kMinPitch);
    src.SetPitch(std::nanf(""));
    EXPECT_EQ(src.Pitch(), AudioSource::kMinPitch);
}

TEST(AudioSource, OutputGainIsVolumeTimesTheMixerGroupsAndFollowsChanges) {
    AudioScene s;
    auto mixer = AudioMixer::CreateDefault();
    auto& src = s.Source("fx", Clip("c", 5.0), true);
    src.SetOutputAudioMixerGroup(mixer->FindGroup("FX"));
    src.SetVolume(0.5f);
    src.Play();
    ASSERT_EQ(s.out.ActiveCount(), 1u);
    EXPECT_NEAR(s.out.Active()[0].request.gain, 0.5f, 1e-6f);

    // About -6 dB halves the group's gain: 0.5 for the volume times 0.5 for FX is 0.25.
    mixer->SetFloat("FX_Volume", -6.0206f);
    s.Frames(1);  // mixer changes reach the output at the start of the next frame
    EXPECT_NEAR(s.out.Active()[0].request.gain, 0.25f, 1e-4f);
    mixer->SetFloat("Master_Volume", -80.0f);
    s.Frames(1);
    EXPECT_EQ(s.out.Active()[0].request.gain, 0.0f);
    EXPECT_TRUE(src.IsPlaying());  // silent is not stopped

    mixer->SetFloat("Master_Volume", 0.0f);
    // No frame is stepped after Master is restored. Setting the volume works out the whole product
    // anew, so the output goes from 0 to 1 × 0.5 × 1.
    src.SetVolume(4.0f);  // volume reaches the output at once, clamped to 1
    EXPECT_EQ(src.Volume(), 1.0f);
    EXPECT_NEAR(s.out.Active()[0].request.gain, 0.5f, 1e-4f);
    // With no group the mixer drops out of the product, leaving the volume of 1 alone.
    src.SetOutputAudioMixerGroup(nullptr);
    EXPECT_NEAR(s.out.Active()[0].request.gain, 1.0f, 1e-6f);
}

TEST(AudioSource, WithoutAnAudioSystemASourceIsSilentButKeepsItsState) {
    // No AudioSystem is added here, so there is no output to ask. The source must keep its own
    // time from the scene's steps and end after the same 30 frames.
    Scene scene;
    auto& src = scene.CreateGameObject("a").AddComponent<AudioSource>();
    src.SetClip(Clip("c", 0.5));
    src.Play();
    for (int i = 0; i < 29; ++i) scene.Step(kFrame);
    EXPECT_TRUE(src.IsPlaying());
    scene.Step(kFrame);
    EXPECT_FALSE(src.IsPlaying());
}

TEST(AudioSource, AnEmptyClipIsOverAtOnce) {
    // With no samples the length is zero, so the source already denies playing before a frame has
    // passed. The output is checked after one step, when finished voices have been dropped.
    AudioScene s;
    auto& src = s.Source("a", AudioClip::FromFloat("empty", 48000, 1, {}));
    src.Play();
    EXPECT_FALSE(src.IsPlaying());
    s.Frames(1);
    EXPECT_EQ(s.out.ActiveCount(), 0u);
}
