/*
 * Checks the mixer's decibel conversion, its named volume parameters and the tree of groups whose
 * gains multiply up to Master. A parameter set by name changes the gain of one group, and every
 * group below it hears the change through its effective gain. Refused calls return false or null,
 * leave the state as it was and are logged, which the tests count with a LogCapture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

using namespace Engine;

TEST(AudioMixer, DecibelsMapToLinearGainWithMinusEightyAsSilence) {
    struct Case {
        float dB;
        float gain;
    };
    // Gain is 10^(dB / 20), so -20 dB gives 0.1. Input above 20 dB is held there (45 gives 10),
    // and -80 or less is exactly zero instead of 0.0001. NaN counts as silence.
    const Case cases[] = {
        {0.0f, 1.0f},       {-6.0206f, 0.5f}, {-20.0f, 0.1f},  {-40.0f, 0.01f}, {-79.9f, 1.0116e-4f},
        {-80.0f, 0.0f},     {-200.0f, 0.0f},  {6.0206f, 2.0f}, {20.0f, 10.0f},  {45.0f, 10.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        // The tolerance is a thousandth of the expected gain, plus a tiny constant so that the
        // zero cases have some room too.
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.dB), c.gain, c.gain * 1e-3f + 1e-7f) << c.dB << " dB";
    }
}

TEST(AudioMixer, DefaultMixerExposesTheGameParametersAtZeroDecibels) {
    auto mixer = AudioMixer::CreateDefault();
    for (const char* p : {"Master_Volume", "BGM_Volume", "FX_Volume", "IMP_Volume"}) {
        ASSERT_TRUE(mixer->GetFloat(p).has_value()) << p;
        EXPECT_EQ(*mixer->GetFloat(p), 0.0f) << p;
    }
    for (const char* g : {"BGM", "FX", "IMP"}) {
        auto group = mixer->FindGroup(g);
        ASSERT_NE(group, nullptr) << g;
        EXPECT_EQ(group->Parent(), mixer->Master().get());
    }
    EXPECT_FALSE(mixer->GetFloat("Nope").has_value());
}

TEST(AudioMixer, SetFloatClampsToTheRangeAndRefusesUnknownNamesAndNaN) {
    auto mixer = AudioMixer::CreateDefault();
    EXPECT_TRUE(mixer->SetFloat("FX_Volume", -6.0f));
    EXPECT_EQ(*mixer->GetFloat("FX_Volume"), -6.0f);
    EXPECT_TRUE(mixer->SetFloat("FX_Volume", -500.0f));
    EXPECT_EQ(*mixer->GetFloat("FX_Volume"), -80.0f);
    EXPECT_TRUE(mixer->SetFloat("FX_Volume", 99.0f));
    EXPECT_EQ(*mixer->GetFloat("FX_Volume"), 20.0f);

    // Capturing starts after the clamped calls, so the two warnings counted below belong to the
    // NaN and to the misspelt name.
    LogCapture log;
    EXPECT_FALSE(mixer->SetFloat("FX_Volume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(*mixer->GetFloat("FX_Volume"), 20.0f);
    EXPECT_FALSE(mixer->SetFloat("Fx_Volume", -3.0f));  // names are exact
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("Fx_Volume"));
}

TEST(AudioMixer, GroupGainIsTheProductOfItsChainToMaster) {
    auto mixer = AudioMixer::CreateDefault();
    mixer->SetFloat("Master_Volume", -6.0206f);
    mixer->SetFloat("FX_Volume", -6.0206f);
    // Two halvings in a row: 0.5 for FX times 0.5 for Master. BGM stays at 1 itself and gets only
    // Master's half, while Gain() leaves the parents out.
    EXPECT_NEAR(mixer->FindGroup("FX")->EffectiveGain(), 0.25f, 1e-4f);
    EXPECT_NEAR(mixer->FindGroup("BGM")->EffectiveGain(), 0.5f, 1e-4f);
    EXPECT_NEAR(mixer->FindGroup("FX")->Gain(), 0.5f, 1e-4f);
    mixer->SetFloat("Master_Volume", -80.0f);
    EXPECT_EQ(mixer->FindGroup("IMP")->EffectiveGain(), 0.0f);

    // A group added later joins the chain too: 1 for Steps, 0.5 for FX and 1 for the restored
    // Master.
    auto sub = mixer->AddGroup("Steps", "FX");
    ASSERT_NE(sub, nullptr);
    mixer->SetFloat("Master_Volume", 0.0f);
    EXPECT_NEAR(sub->EffectiveGain(), 0.5f, 1e-4f);
}

TEST(AudioMixer, BadGroupsAndExposuresAreRefusedWithAReason) {
    auto mixer = AudioMixer::Create("m");
    LogCapture log;
    // Four refusals make the four errors: a group name already taken, an unknown parent, exposing
    // a group that does not exist yet, and a parameter name used twice.
    EXPECT_EQ(mixer->AddGroup("Master"), nullptr);
    EXPECT_EQ(mixer->AddGroup("A", "Missing"), nullptr);
    EXPECT_FALSE(mixer->ExposeVolume("A_Volume", "A"));
    ASSERT_NE(mixer->AddGroup("A"), nullptr);
    EXPECT_TRUE(mixer->ExposeVolume("A_Volume", "A"));
    EXPECT_FALSE(mixer->ExposeVolume("A_Volume", "Master"));
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_EQ(mixer->ExposedParameters(), std::vector<std::string>{"A_Volume"});
}

TEST(AudioMixer, AGroupKeepsItsMixerAlive) {
    // Declared outside the block so that it outlives the local mixer pointer.
    std::shared_ptr<AudioMixerGroup> group;
    {
        auto mixer = AudioMixer::CreateDefault("kept");
        group = mixer->FindGroup("BGM");
        mixer->SetFloat("Master_Volume", -20.0f);
    }
    // The mixer's last owner is gone; the group still reaches it (the sanitizer build checks this).
    EXPECT_EQ(group->Mixer().Name(), "kept");
    EXPECT_NEAR(group->EffectiveGain(), 0.1f, 1e-5f);
}
