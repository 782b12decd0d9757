/*
 * Checks that a preset leaves nothing behind from the look set before it. The table in Presets()
 * drives both loops, so its seven entries give 49 pairs, each preset over itself included. For
 * each pair, one system gets two presets in turn and is compared field by field with a system that
 * only got the second. A field the second preset leaves alone shows up as a difference when the
 * first had changed it. A preset missing from the table is not tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/EffectPresets.h"
#include "platform/render/ParticleSystem.h"

using namespace Engine;

namespace {

using Preset = void (*)(ParticleSystem&);

const std::vector<std::pair<std::string, Preset>>& Presets() {
    // Static, so the reference handed out stays valid after the call and the table is built once.
    static const std::vector<std::pair<std::string, Preset>> all{
        {"Hearts", &EffectPresets::Hearts},           {"PartyNotes", &EffectPresets::PartyNotes},
        {"Dust", &EffectPresets::Dust},               {"Spray", &EffectPresets::Spray},
        {"MoneySparkles", &EffectPresets::MoneySparkles}, {"UnlockBurst", &EffectPresets::UnlockBurst},
        {"Confetti", &EffectPresets::Confetti}};
    return all;
}

// No tolerance: both ranges come from running the same preset, so even a rounding-sized difference
// counts.
bool Same(FloatRange a, FloatRange b) { return a.min == b.min && a.max == b.max; }

// The fields a look is made of, compared one by one so that a failure names the field.
void ExpectSameLook(const ParticleSystem& a, const ParticleSystem& b) {
    EXPECT_EQ(a.loop, b.loop);
    EXPECT_EQ(a.duration, b.duration);
    EXPECT_EQ(a.shape, b.shape);
    EXPECT_EQ(a.shapeRadius, b.shapeRadius);
    EXPECT_EQ(a.shapeAngle, b.shapeAngle);
    EXPECT_EQ(a.shapeBoxSize, b.shapeBoxSize);
    EXPECT_EQ(a.emissionRate, b.emissionRate);
    // Fatal, because the loop below indexes b.bursts by a's size. It only leaves this function:
    // the caller goes on with the next pair.
    ASSERT_EQ(a.bursts.size(), b.bursts.size());
    for (std::size_t i = 0; i < a.bursts.size(); ++i) {
        EXPECT_EQ(a.bursts[i].time, b.bursts[i].time);
        EXPECT_EQ(a.bursts[i].count, b.bursts[i].count);
    }
    EXPECT_TRUE(Same(a.startLifetime, b.startLifetime));
    EXPECT_TRUE(Same(a.startSpeed, b.startSpeed));
    EXPECT_TRUE(Same(a.startSize, b.startSize));
    EXPECT_TRUE(Same(a.startRotation, b.startRotation));
    EXPECT_TRUE(Same(a.angularVelocity, b.angularVelocity));
    EXPECT_EQ(a.startSizeMultiplier, b.startSizeMultiplier);
    EXPECT_EQ(a.endSizeMultiplier, b.endSizeMultiplier);
    EXPECT_EQ(a.startColor, b.startColor);
    EXPECT_EQ(a.startColor2, b.startColor2);
    EXPECT_EQ(a.randomColorBetween, b.randomColorBetween);
    EXPECT_EQ(a.gravityModifier, b.gravityModifier);
    EXPECT_EQ(a.drag, b.drag);
    EXPECT_EQ(a.particleShape, b.particleShape);
    EXPECT_EQ(a.additive, b.additive);
    EXPECT_EQ(a.simulationSpace, b.simulationSpace);
}

}  // namespace

// An effect dressed twice (a prefab reused, a look changed at run time) must not keep the drag or
// gravity of its first look.
TEST(EffectPresets, EachSetsTheWholeLookSoOneSetOverAnotherLooksAsOnAFreshEffect) {
    Scene scene;
    for (const auto& [name, preset] : Presets()) {
        auto& fresh = scene.CreateGameObject("Fresh").AddComponent<ParticleSystem>();
        preset(fresh);
        for (const auto& [earlierName, earlier] : Presets()) {
            SCOPED_TRACE(name + " over " + earlierName);
            // A new object for each pair, so exactly one earlier preset has touched it.
            auto& reused = scene.CreateGameObject("Reused").AddComponent<ParticleSystem>();
            earlier(reused);
            preset(reused);
            ExpectSameLook(reused, fresh);
        }
    }
}
