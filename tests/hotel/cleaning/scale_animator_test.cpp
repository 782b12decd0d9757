/*
 * Runs one ScaleAnimator through Show and Hide in a bare scene at 60 Hz and reads the outcome from
 * the object's local scale. The fixture supplies a showing record from 0 to 1 and a hiding record
 * from 1 to 0, each over half a second, and a test swaps a record before the call that uses it.
 * Both calls take their first animation step at once, so n frames after a call mean n + 1 steps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "hotel/ScaleAnimator.h"
#include "platform/core/Scene.h"

namespace Lodgecraft {
namespace {

using Quillon::Utils::AnimationConfig;

constexpr double kFrame = 1.0 / 60.0;

// The curve spans 0 to 1 whatever the duration, so duration sets the pace alone, and coefficient
// multiplies the curve's value.
std::shared_ptr<const AnimationConfig> Config(float from, float to, float duration, float coefficient = 1.0f) {
    auto config = std::make_shared<AnimationConfig>();
    config->curve = Engine::AnimationCurve::Linear(0.0f, from, 1.0f, to);
    config->duration = duration;
    config->coefficient = coefficient;
    return config;
}

struct ScaleAnimatorTest : ::testing::Test {
    Engine::Scene scene;
    ScaleAnimator* litter = nullptr;

    void SetUp() override {
        auto build = scene.Build();
        Engine::GameObject& go = scene.CreateGameObject("Litter");
        litter = &go.AddComponent<ScaleAnimator>();
        litter->showingAnimationCurve = Config(0.0f, 1.0f, 0.5f);
        litter->hidingAnimationCurve = Config(1.0f, 0.0f, 0.5f);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene.Step(kFrame);
    }
    float Scale() const { return litter->transform().LocalScale().x; }
};

TEST_F(ScaleAnimatorTest, ShowActivatesHiddenLitterAndGrowsItAlongTheCurveOverItsDuration) {
    litter->gameObject().SetActive(false);
    Frames(1);
    litter->Show();
    EXPECT_TRUE(litter->gameObject().ActiveSelf());
    // One step is 1/60 s of a 0.5 s animation, which is 1/30 of the way. With the 14 frames that
    // follow there are 15 steps, and 15/30 gives 0.5.
    EXPECT_NEAR(Scale(), 1.0f / 30.0f, 1e-4);  // the first step runs inside the call
    Frames(14);
    EXPECT_NEAR(Scale(), 0.5f, 1e-4);
    EXPECT_EQ(litter->transform().LocalScale(), glm::vec3(Scale()));  // uniform
    Frames(15);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4);
    EXPECT_TRUE(litter->IsAnimating());  // ends on the frame after t reached 1
    Frames(1);
    EXPECT_FALSE(litter->IsAnimating());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ScaleAnimatorTest, HiddenLitterStaysActiveAtTheHidingCurvesEndScale) {
    struct Case {
        float end;
        float expected;
    };
    // An end of exactly 0 must leave the litter invisible, not back at full size.
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.01f, 0.01f}, Case{0.3f, 0.3f}}) {
        SCOPED_TRACE(c.end);
        litter->hidingAnimationCurve = Config(1.0f, c.end, 0.25f);
        Frames(1);
        litter->Hide();
        // The hiding takes 0.25 s, or 15 frames, so 40 are well past its end.
        Frames(40);
        EXPECT_FALSE(litter->IsAnimating());
        EXPECT_TRUE(litter->gameObject().ActiveSelf());
        EXPECT_FLOAT_EQ(Scale(), c.expected);
    }
}

TEST_F(ScaleAnimatorTest, TheCoefficientScalesTheCurve) {
    litter->showingAnimationCurve = Config(0.0f, 1.0f, 0.1f, 2.5f);
    Frames(1);
    litter->Show();
    Frames(10);
    EXPECT_FLOAT_EQ(Scale(), 2.5f);
}

TEST_F(ScaleAnimatorTest, HideDuringShowReplacesTheRunningAnimation) {
    Frames(1);
    litter->Show();
    Frames(10);
    // Eleven steps of 1/30 give about 0.37, so the show is clearly under way but not finished.
    ASSERT_GT(Scale(), 0.3f);
    litter->Hide();
    EXPECT_NEAR(Scale(), 1.0f - 1.0f / 30.0f, 1e-4);  // the hiding curve from its start
    Frames(40);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);  // nothing of the show is left to pull it up again
}

TEST_F(ScaleAnimatorTest, AZeroDurationJumpsToTheEndEvenWhileTheGameIsPaused) {
    litter->hidingAnimationCurve = Config(1.0f, 0.2f, 0.0f);
    // With the time scale at 0 no game time passes, so the end scale can only come from the jump
    // within Hide.
    scene.GetTime().SetTimeScale(0.0f);
    Frames(1);
    litter->Hide();
    EXPECT_FLOAT_EQ(Scale(), 0.2f);
    Frames(1);
    EXPECT_FALSE(litter->IsAnimating());
}

TEST_F(ScaleAnimatorTest, WithoutARecordTheLitterIsShownAtItsPresentScale) {
    litter->showingAnimationCurve = nullptr;
    litter->gameObject().SetActive(false);
    litter->transform().SetLocalScale(glm::vec3(0.7f));
    // With no record there is nothing to play: Show still activates the object but leaves its
    // scale alone.
    litter->Show();
    EXPECT_TRUE(litter->gameObject().ActiveSelf());
    EXPECT_FALSE(litter->IsAnimating());
    EXPECT_FLOAT_EQ(Scale(), 0.7f);
}

}  // namespace
}  // namespace Lodgecraft
