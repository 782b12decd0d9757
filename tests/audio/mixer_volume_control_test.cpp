/*
 * Checks MixerVolumeControl in the places where a setting shows: its getters, the stored keys and
 * the mixer's decibel parameters. An accepted setter call writes the store and then brings the
 * mixer up to date, while OnEnable brings the mixer to the stored values at start-up. Music drives
 * one parameter and effects drive two. The mixer is optional and assigned after construction, so a
 * test sets it before the call whose effect it wants to read there. The last test follows the
 * levels on to the gain that reaches the audio backend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "audio/MixerVolumeControl.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/MemoryStore.h"

using namespace Quillon;

namespace {

// Half volume in decibels: 20 * log10(0.5) = -6.0206.
constexpr float kHalfDb = -6.0206f;

// A mixer whose parameters start away from 0 dB, so that an update is visible.
std::shared_ptr<Engine::AudioMixer> OffsetMixer() {
    auto mixer = Engine::AudioMixer::CreateDefault();
    // -33 dB is neither full volume (0) nor the floor (-80), so a parameter that was not updated
    // cannot pass for either.
    for (const char* p : {"BGM_Volume", "FX_Volume", "IMP_Volume"}) mixer->SetFloat(p, -33.0f);
    return mixer;
}

struct Levels {
    float bgm, fx, imp;
};
Levels Read(const Engine::AudioMixer& mixer) {
    // The results are dereferenced unchecked, so the mixer must have all three parameters.
    return {*mixer.GetFloat("BGM_Volume"), *mixer.GetFloat("FX_Volume"), *mixer.GetFloat("IMP_Volume")};
}

}  // namespace

TEST(MixerVolumeControl, LinearVolumeMapsToDecibelsWithAFloorAndACeiling) {
    struct Case {
        float linear, dB;
    };
    // The curve is 20 * log10(linear): 0.1 gives -20 and 0.0001 gives exactly the floor of -80.
    // 0.00005 would give about -86 and is raised to -80, while 1.5 would give about +3.5 and is
    // cut to 0. Zero, negative numbers and NaN have no usable logarithm and go to the floor.
    const Case cases[] = {
        {1.0f, 0.0f},        {0.5f, kHalfDb},  {0.1f, -20.0f}, {0.01f, -40.0f},
        {0.0001f, -80.0f},   {0.00005f, -80.0f}, {0.0f, -80.0f}, {-2.0f, -80.0f},
        {1.5f, 0.0f},        {std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), -80.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MixerVolumeControl::LinearToLogVolume(c.linear), c.dB, 1e-3f) << c.linear;
    }
}

TEST(MixerVolumeControl, FirstStartEnablesBothGroupsAtFullVolumeAndWritesNothing) {
    Engine::MemoryStore store;
    MixerVolumeControl control(store);
    control.mixer = OffsetMixer();
    // With an empty store this applies the defaults, on and 1.0, which moves the parameters from
    // -33 to 0 dB.
    control.OnEnable();
    EXPECT_TRUE(control.IsBGMEnabled());
    EXPECT_TRUE(control.IsFXEnabled());
    EXPECT_EQ(control.BGMVol(), 1.0f);
    EXPECT_EQ(control.FXVol(), 1.0f);
    const Levels l = Read(*control.Mixer());
    EXPECT_EQ(l.bgm, 0.0f);
    EXPECT_EQ(l.fx, 0.0f);
    EXPECT_EQ(l.imp, 0.0f);
    EXPECT_EQ(store.Size(), 0u);  // reading defaults stores nothing
}

TEST(MixerVolumeControl, KeysJoinPrefixAndSuffixWithNothingBetween) {
    Engine::MemoryStore store;
    MixerVolumeControl control(store);
    control.SetBGMVol(0.25f);
    control.SetFXVol(0.75f);
    control.SetIsBGMEnabled(false);
    control.SetIsFXEnabled(true);
    // The suffix brings one underscore and the default prefix ends in another, hence two in the
    // key. The fallback of -1 is a value not set above, so a missing key fails the check.
    EXPECT_EQ(store.GetFloat("AudioPreference__BGM_VOL", -1), 0.25f);
    EXPECT_EQ(store.GetFloat("AudioPreference__FX_VOL", -1), 0.75f);
    EXPECT_EQ(store.GetInt("AudioPreference__BGM_ON", -1), 0);
    EXPECT_EQ(store.GetInt("AudioPreference__FX_ON", -1), 1);
    EXPECT_FALSE(store.HasKey("AudioPreference_BGM_ON"));
    EXPECT_EQ(store.Size(), 4u);

    control.playerPrefPrefix = "Menu";  // keys follow the prefix on the next access
    // Music was switched off under the old prefix, but no key exists yet under the new one, so the
    // default, on, is read.
    EXPECT_TRUE(control.IsBGMEnabled());
    control.SetIsBGMEnabled(false);
    EXPECT_EQ(store.GetInt("Menu_BGM_ON", -1), 0);
}

TEST(MixerVolumeControl, DisabledMusicDropsVolumeWritesAndComesBackAtItsOldLevel) {
    Engine::MemoryStore store;
    MixerVolumeControl control(store);
    control.mixer = OffsetMixer();
    control.SetBGMVol(0.8f);
    control.SetIsBGMEnabled(false);
    EXPECT_EQ(Read(*control.mixer).bgm, -80.0f);

    // While music is off the getter reports 0 and not the stored level. A slider showing that 0
    // could write it back, and dropping the write keeps 0.8 for when music returns.
    control.SetBGMVol(0.3f);
    EXPECT_EQ(store.GetFloat("AudioPreference__BGM_VOL", -1), 0.8f);  // dropped, not stored
    EXPECT_EQ(control.BGMVol(), 0.0f);
    EXPECT_EQ(Read(*control.mixer).bgm, -80.0f);
    EXPECT_EQ(Read(*control.mixer).fx, 0.0f);  // effects untouched

    control.SetIsBGMEnabled(true);
    EXPECT_FLOAT_EQ(control.BGMVol(), 0.8f);
    // The level stored before the switch is applied again: 20 * log10(0.8) is about -1.94 dB.
    EXPECT_NEAR(Read(*control.mixer).bgm, 20.0f * std::log10(0.8f), 1e-4f);
}

TEST(MixerVolumeControl, EffectsVolumeDrivesBothEffectGroups) {
    Engine::MemoryStore store;
    MixerVolumeControl control(store);
    control.mixer = OffsetMixer();
    control.SetFXVol(0.5f);
    Levels l = Read(*control.mixer);
    EXPECT_NEAR(l.fx, kHalfDb, 1e-3f);
    EXPECT_NEAR(l.imp, kHalfDb, 1e-3f);
    // No music setter was called, yet the parameter left -33 dB: a change to the effects brings
    // the music level up to date too.
    EXPECT_EQ(l.bgm, 0.0f);

    control.SetIsFXEnabled(false);
    l = Read(*control.mixer);
    EXPECT_EQ(l.fx, -80.0f);
    EXPECT_EQ(l.imp, -80.0f);
    EXPECT_EQ(control.FXVol(), 0.0f);
    // Switching off changes only the flag and the mixer; the level of 0.5 stays stored.
    EXPECT_EQ(store.GetFloat("AudioPreference__FX_VOL", -1), 0.5f);
}

TEST(MixerVolumeControl, StoredValuesOutOfRangeAreKeptAndTheMixerIsClamped) {
    Engine::MemoryStore store;
    // Written straight to the store, so these values have not passed through the setters.
    store.SetFloat("AudioPreference__FX_VOL", 1.5f);
    store.SetFloat("AudioPreference__BGM_VOL", -0.5f);
    store.SetInt("AudioPreference__FX_ON", 2);  // any integer but 0 is on
    MixerVolumeControl control(store);
    control.mixer = OffsetMixer();
    control.OnEnable();
    // The getters hand back the stored numbers as they are, and the limits apply only on the way
    // to the mixer: 1.5 becomes 0 dB and -0.5 becomes -80 dB.
    EXPECT_EQ(control.FXVol(), 1.5f);
    EXPECT_EQ(control.BGMVol(), -0.5f);
    const Levels l = Read(*control.mixer);
    EXPECT_EQ(l.fx, 0.0f);
    EXPECT_EQ(l.imp, 0.0f);
    EXPECT_EQ(l.bgm, -80.0f);
}

TEST(MixerVolumeControl, WithoutAMixerPreferencesAreStillStored) {
    Engine::MemoryStore store;
    MixerVolumeControl control(store);
    // A null mixer is allowed, so OnEnable and the setters must do their store work without
    // touching it.
    EXPECT_EQ(control.Mixer(), nullptr);
    control.OnEnable();
    control.SetFXVol(0.2f);
    control.SetIsBGMEnabled(false);
    EXPECT_EQ(store.GetFloat("AudioPreference__FX_VOL", -1), 0.2f);
    EXPECT_EQ(store.GetInt("AudioPreference__BGM_ON", -1), 0);
}

TEST(MixerVolumeControl, NotANumberIsRefusedAndTheStoredLevelKept) {
    Engine::MemoryStore store;
    MixerVolumeControl control(store);
    control.mixer = OffsetMixer();
    control.SetFXVol(0.5f);
    // Capturing starts after the valid call, so the single warning counted below belongs to the
    // refused one.
    Engine::LogCapture log;
    // The conversion alone would turn NaN into -80 dB, so the setter has to refuse it earlier or
    // the stored 0.5 would be lost.
    control.SetFXVol(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store.GetFloat("AudioPreference__FX_VOL", -1), 0.5f);
    EXPECT_NEAR(Read(*control.mixer).fx, kHalfDb, 1e-3f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
}

TEST(MixerVolumeControl, PreferencesOutliveTheRecordAndReachANewMixerAtStartUp) {
    Engine::MemoryStore store;
    {
        // This first control has no mixer and is gone before the next one is made, so the store is
        // the only thing that carries the settings over.
        MixerVolumeControl first(store);
        first.SetBGMVol(0.1f);
        first.SetIsFXEnabled(false);
    }
    MixerVolumeControl next(store);
    next.mixer = OffsetMixer();
    next.OnEnable();
    const Levels l = Read(*next.mixer);
    EXPECT_NEAR(l.bgm, -20.0f, 1e-4f);
    EXPECT_EQ(l.fx, -80.0f);
    EXPECT_EQ(l.imp, -80.0f);
}

TEST(MixerVolumeControl, SwitchingMusicOffSilencesTheSourcesRoutedToMusic) {
    Engine::MemoryStore store;
    Engine::Scene scene;
    auto& audio = scene.AddSystem<Engine::AudioSystem>();
    // The cast result is dereferenced unchecked, so this relies on the scene's audio running on
    // the null backend, which lets the test read the active requests.
    auto& out = *audio.BackendAs<Engine::NullAudioBackend>();
    MixerVolumeControl control(store);
    control.mixer = Engine::AudioMixer::CreateDefault();
    control.OnEnable();

    // One second of a constant signal, shared by both sources; looping keeps them playing however
    // many steps are run.
    auto clip = Engine::AudioClip::FromFloat("tune", 48000, 1, std::vector<float>(48000, 0.1f));
    auto& music = scene.CreateGameObject("music").AddComponent<Engine::AudioSource>();
    music.SetOutputAudioMixerGroup(control.mixer->FindGroup("BGM"));
    music.SetClip(clip);
    music.SetLoop(true);
    music.Play();
    auto& coin = scene.CreateGameObject("pile").AddComponent<Engine::AudioSource>();
    coin.SetOutputAudioMixerGroup(control.mixer->FindGroup("FX"));
    coin.SetClip(clip);
    coin.SetLoop(true);
    coin.Play();

    control.SetIsBGMEnabled(false);
    control.SetFXVol(0.5f);
    // Both sources were already playing when the settings changed, so a step is needed before the
    // backend's requests are read.
    scene.Step(1.0 / 60.0);
    ASSERT_EQ(out.ActiveCount(), 2u);
    for (const auto& v : out.Active()) {
        // Plain conversion of -80 dB would give a gain of 0.0001, but exactly 0 is expected, so
        // the floor counts as full silence. The effects level goes from 0.5 to about -6.02 dB and
        // back to 0.5, hence the small tolerance.
        if (v.request.sourceName == "music") EXPECT_EQ(v.request.gain, 0.0f);
        else EXPECT_NEAR(v.request.gain, 0.5f, 1e-4f);
    }
    EXPECT_TRUE(music.IsPlaying());  // silent, not stopped: it is heard again when switched on
}
