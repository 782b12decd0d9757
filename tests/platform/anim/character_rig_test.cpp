#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/CharacterPose.h"
#include "platform/anim/CharacterRig.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/ShapeRenderer.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Stands for a window: the rig poses only in frames that something draws.
struct Viewer final : SceneSystem {
    bool drawing = true;
    bool DrawsScene() const override { return drawing; }
};

// A character facing +Z at the origin, with its animator and rig, turned to face +X to make sure
// nothing assumes the world axes.
struct RiggedCharacter {
    Scene scene;
    Viewer& viewer = scene.AddSystem<Viewer>();
    GameObject& object = scene.CreateGameObject("Guest");
    Animator& animator = object.AddComponent<Animator>();
    CharacterRig& rig;

    explicit RiggedCharacter(CharacterLook look = {}) : rig(CharacterRig::Build(scene, object.transform(), look)) {
        object.transform().SetPositionAndRotation({3, 0, -2}, Math::Euler(0, 90, 0));
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
    // Where a part's child shape (the hand at the end of an arm, the shoe of a leg) is, relative
    // to the character: x right, y up, z forward.
    glm::vec3 Local(const Transform& t) const { return object.transform().InverseTransformPoint(t.Position()); }
    glm::vec3 Hand(int side) const { return Local(*rig.arms[side]->Find("Hand")); }
    glm::vec3 Shoe(int side) const { return Local(*rig.legs[side]->Find("Shoe")); }
    glm::vec3 HeadTop() const { return Local(*rig.head->Find("Hair")); }
    glm::vec3 SpineUp() const { return object.transform().InverseTransformDirection(rig.spine->Up()); }
};

}  // namespace

TEST(CharacterRig, BuildMakesAStandingCharacterWithItsPartsAndAShadow) {
    RiggedCharacter c;
    c.Step();
    ASSERT_TRUE(c.rig.pelvis && c.rig.spine && c.rig.head);
    for (int side = 0; side < 2; ++side) ASSERT_TRUE(c.rig.arms[side] && c.rig.legs[side]);
    EXPECT_NE(c.object.GetComponent<BlobShadow>(), nullptr);
    EXPECT_GE(c.object.GetComponentsInChildren<ShapeRenderer>().size(), 12u);
    // Feet on the ground, head at about 1.8 m, eyes at the front, left hand on the left.
    EXPECT_NEAR(c.Shoe(0).y, 0.03f, 0.05f);
    EXPECT_NEAR(c.HeadTop().y, 1.77f, 0.1f);
    EXPECT_GT(c.Local(*c.rig.head->Find("Eye")).z, 0.2f);
    EXPECT_LT(c.Hand(0).x, -0.3f);
    EXPECT_GT(c.Hand(1).x, 0.3f);

    RiggedCharacter kid(CharacterLook{CharacterBuild::Kid});
    kid.Step();
    EXPECT_LT(kid.HeadTop().y, 1.4f);
    EXPECT_GT(kid.HeadTop().y, 1.0f);
}

TEST(CharacterRig, StandingStillItBreathesButStaysInPlace) {
    RiggedCharacter c;
    float lowest = 10, highest = -10;
    for (int i = 0; i < 180; ++i) {
        c.Step();
        lowest = std::min(lowest, c.HeadTop().y);
        highest = std::max(highest, c.HeadTop().y);
        EXPECT_NEAR(c.Shoe(0).z, 0.05f, 0.02f);  // legs do not swing
    }
    EXPECT_GT(highest - lowest, 0.005f);
    EXPECT_LT(highest - lowest, 0.05f);
}

TEST(CharacterRig, WalkingSwingsEachArmAgainstItsLegAndFasterWhenRunning) {
    RiggedCharacter c;
    c.animator.SetFloat("MovingBlendKey", 1);
    c.Step(30);  // past the movement smoothing
    int legCrossings = 0;
    float previous = c.Shoe(0).z;
    float bobLow = 10, bobHigh = -10;
    for (int i = 0; i < 120; ++i) {
        c.Step();
        const float leg = c.Shoe(0).z, arm = c.Hand(0).z;
        if ((leg > 0.1f) != (previous > 0.1f)) ++legCrossings;
        previous = leg;
        // The left hand is behind while the left foot is in front, and the other way round.
        if (std::abs(leg - 0.05f) > 0.12f) {
            EXPECT_LT((leg - 0.05f) * arm, 0) << "frame " << i;
        }
        bobLow = std::min(bobLow, c.rig.pelvis->LocalPosition().y);
        bobHigh = std::max(bobHigh, c.rig.pelvis->LocalPosition().y);
    }
    // About 1.6 strides a second: 3 to 4 strides in 2 s, two crossings each.
    EXPECT_GE(legCrossings, 5);
    EXPECT_LE(legCrossings, 9);
    EXPECT_GT(bobHigh - bobLow, 0.02f);
    EXPECT_GT(WalkCycleSpeed(2), WalkCycleSpeed(1));
    EXPECT_EQ(WalkCycleSpeed(0), 0);
}

TEST(CharacterRig, CarryingHoldsBothHandsInFrontWhileWalking) {
    RiggedCharacter c;
    c.animator.SetFloat("MovingBlendKey", 1);
    c.animator.SetBool("Carry", true);
    c.Step(30);
    for (int i = 0; i < 60; ++i) {
        c.Step();
        for (int side = 0; side < 2; ++side) {
            EXPECT_GT(c.Hand(side).z, 0.4f);
            EXPECT_GT(c.Hand(side).y, 0.9f);
        }
    }
    c.animator.SetBool("Carry", false);
    c.Step(60);
    EXPECT_LT(std::min(c.Hand(0).z, c.Hand(1).z), 0.3f);
}

TEST(CharacterRig, SittingOnTheBedEndsLyingOnTheBackAndStandingUpUndoesItSmoothly) {
    RiggedCharacter c;
    c.Step();
    c.animator.SetTrigger("SitOnBed");
    glm::vec3 last = c.HeadTop();
    float biggestJump = 0;
    for (int i = 0; i < 90; ++i) {
        c.Step();
        biggestJump = std::max(biggestJump, glm::length(c.HeadTop() - last));
        last = c.HeadTop();
    }
    EXPECT_EQ(c.rig.Kind(), PoseKind::SitOnBed);
    // Turned round, the upper body lies towards where the character faced, on its origin plane.
    EXPECT_GT(glm::dot(c.SpineUp(), glm::vec3(0, 0, 1)), 0.95f);
    EXPECT_LT(c.HeadTop().y, 0.75f);
    EXPECT_GT(c.HeadTop().z, 1.0f);
    EXPECT_LT(std::abs(c.Local(*c.rig.head->Find("Eye")).x), 0.2f);
    EXPECT_LT(c.rig.pelvis->LocalPosition().y, 0.35f);

    c.animator.SetTrigger("Seizure");
    float low = 10, high = -10;
    for (int i = 0; i < 60; ++i) {
        c.Step();
        low = std::min(low, c.rig.pelvis->LocalPosition().y);
        high = std::max(high, c.rig.pelvis->LocalPosition().y);
        biggestJump = std::max(biggestJump, glm::length(c.HeadTop() - last));
        last = c.HeadTop();
    }
    EXPECT_GT(high - low, 0.03f);  // bouncing in bed
    EXPECT_GT(glm::dot(c.SpineUp(), glm::vec3(0, 0, 1)), 0.9f);

    c.animator.SetTrigger("StandUp");
    for (int i = 0; i < 60; ++i) {
        c.Step();
        biggestJump = std::max(biggestJump, glm::length(c.HeadTop() - last));
        last = c.HeadTop();
    }
    EXPECT_EQ(c.rig.Kind(), PoseKind::Locomotion);
    EXPECT_GT(c.SpineUp().y, 0.99f);
    EXPECT_NEAR(c.HeadTop().y, 1.77f, 0.1f);
    // No pose change pops: the head never moves more than a few centimetres in a frame.
    EXPECT_LT(biggestJump, 0.12f);
}

TEST(CharacterRig, EachPoseOfTheStaysAndTheCleaningHasItsShape) {
    // Kids play sitting on the floor.
    {
        RiggedCharacter kid(CharacterLook{CharacterBuild::Kid});
        kid.animator.SetTrigger("PlayToy");
        kid.Step(60);
        EXPECT_LT(kid.rig.pelvis->Position().y, 0.2f);
        EXPECT_GT(kid.Shoe(0).z, 0.25f);  // legs out in front
    }
    // The first dance has the hands in the air; the four dances differ.
    std::vector<glm::vec3> hands;
    for (float key : {0.0f, 1 / 3.0f, 2 / 3.0f, 1.0f}) {
        RiggedCharacter d;
        d.animator.SetTrigger("Dance");
        d.animator.SetFloat("DanceBlendKey", key);
        d.Step(45);
        hands.push_back(d.Hand(0));
        if (key == 0) {
            EXPECT_GT(d.Hand(0).y, d.HeadTop().y - 0.2f);
        }
    }
    for (std::size_t i = 0; i < hands.size(); ++i) {
        for (std::size_t j = i + 1; j < hands.size(); ++j) EXPECT_GT(glm::length(hands[i] - hands[j]), 0.1f) << i << " " << j;
    }
    // Sweeping turns the upper body from side to side.
    {
        RiggedCharacter s;
        s.animator.SetTrigger("Sweep");
        float left = 0, right = 0;
        for (int i = 0; i < 60; ++i) {
            s.Step();
            const float yaw = Math::SignedAngle(glm::vec3(0, 0, 1), s.object.transform().InverseTransformDirection(s.rig.spine->Forward()),
                                                glm::vec3(0, 1, 0));
            left = std::min(left, yaw);
            right = std::max(right, yaw);
        }
        EXPECT_LT(left, -12);
        EXPECT_GT(right, 12);
    }
    // Spraying holds the right arm out at shoulder height.
    {
        RiggedCharacter s;
        s.animator.SetTrigger("Spray");
        s.Step(30);
        EXPECT_GT(glm::length(glm::vec2(s.Hand(1).x, s.Hand(1).z)), 0.6f);
        EXPECT_NEAR(s.Hand(1).y, 1.2f, 0.15f);
    }
    // Folding bows forward.
    {
        RiggedCharacter s;
        s.animator.SetTrigger("Fold");
        s.Step(30);
        EXPECT_GT(s.SpineUp().z, 0.4f);
    }
}

TEST(CharacterRig, APausedGameHoldsThePoseAndAnUnknownPoseStands) {
    RiggedCharacter c;
    c.animator.SetTrigger("Dance");
    c.Step(20);
    c.scene.GetTime().SetTimeScale(0);
    const glm::vec3 held = c.Hand(0);
    c.Step(30);
    EXPECT_EQ(c.Hand(0), held);

    c.scene.GetTime().SetTimeScale(1);
    c.animator.SetTrigger("Juggle");
    c.Step(60);
    EXPECT_EQ(c.rig.Kind(), PoseKind::Locomotion);
    EXPECT_GT(c.SpineUp().y, 0.99f);
}

TEST(CharacterRig, TheSpeakerPulsesOnlyWhileThePartyDances) {
    RiggedCharacter s(CharacterLook{CharacterBuild::Speaker});
    s.Step(30);
    EXPECT_FLOAT_EQ(s.rig.spine->LocalScale().y, 1.0f);
    s.animator.SetTrigger("Dance");
    float high = 1;
    for (int i = 0; i < 60; ++i) {
        s.Step();
        high = std::max(high, s.rig.spine->LocalScale().y);
    }
    EXPECT_GT(high, 1.04f);
}

TEST(CharacterRig, OpacityReachesEveryShapeOfTheRig) {
    RiggedCharacter c;
    c.rig.SetOpacity(0.4f);
    for (ShapeRenderer* s : c.rig.gameObject().GetComponentsInChildren<ShapeRenderer>(true)) EXPECT_FLOAT_EQ(s->color.a, 0.4f);
    c.rig.SetOpacity(std::nanf(""));
    for (ShapeRenderer* s : c.rig.gameObject().GetComponentsInChildren<ShapeRenderer>(true)) EXPECT_FLOAT_EQ(s->color.a, 1.0f);
}

TEST(CharacterRig, UndrawnFramesLeaveThePartsAloneAndTheFirstDrawnFrameShowsThePoseItWouldHave) {
    // Two walkers with the same input: one drawn throughout, one drawn only from frame 50 on.
    RiggedCharacter drawn, hidden;
    hidden.viewer.drawing = false;
    for (RiggedCharacter* c : {&drawn, &hidden}) {
        c->animator.SetFloat("MovingBlendKey", 1);
        c->Step();
    }
    const glm::quat armAtRest = hidden.rig.arms[0]->LocalRotation();
    for (int i = 0; i < 48; ++i) {
        drawn.Step();
        hidden.Step();
    }
    EXPECT_EQ(hidden.rig.arms[0]->LocalRotation(), armAtRest) << "nothing draws: the arm is not swung";
    EXPECT_NE(drawn.rig.arms[0]->LocalRotation(), armAtRest);
    hidden.viewer.drawing = true;
    drawn.Step();
    hidden.Step();
    for (int side = 0; side < 2; ++side) {
        EXPECT_LT(glm::distance(drawn.Hand(side), hidden.Hand(side)), 1e-5f) << "side " << side;
        EXPECT_LT(glm::distance(drawn.Shoe(side), hidden.Shoe(side)), 1e-5f) << "side " << side;
    }
    EXPECT_EQ(drawn.rig.Kind(), hidden.rig.Kind());
}
