/*
 * Runs the player control on a rig in the test level: scripted input goes in, and the body's
 * position, heading and speed and the animator's blend are read back. The scenes let the body
 * settle on the floor before input starts, apart from the test of falling and the one of the
 * stored block. Frames last a sixtieth of a second, so expected distances and angles are the speed
 * or turn rate times the frames, divided by 60.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/math/Math.h"
#include "support/characters/CharacterTestLevel.h"
#include "support/characters/PlayerRig.h"

using Engine::KeyCode;
using LcTest::CharacterTestLevel;
using LcTest::PlayerRig;

namespace {

constexpr glm::vec2 kBase{640, 360};
const glm::quat kFacingNorth(1, 0, 0, 0);  // +Z
const glm::quat kFacingEast = Engine::Math::Euler(0, 90, 0);

struct PlayerScene {
    CharacterTestLevel level;
    PlayerRig rig;
    explicit PlayerScene(glm::vec3 at = {-5, 0, -8}, glm::quat facing = kFacingNorth) : rig(level.scene, at, facing) {
        level.Step(10);  // settle on the floor
    }
    // Steps once with the pointer at kBase to fix the press point, then moves it without stepping.
    // The offset takes effect on the caller's next step.
    void Press(glm::vec2 offset) {
        level.script->SetPointer(kBase, true);
        level.Step();
        level.script->SetPointer(kBase + offset, true);
    }
    void Release() { level.script->SetPointer(kBase, false); }
};

// Drops the height and measures degrees from north about the up axis: 0 is north, 90 is east, and
// south may come out as 180 or -180.
float Heading(const glm::vec3& forward) { return Engine::Math::SignedAngle({0, 0, 1}, {forward.x, 0, forward.z}, {0, 1, 0}); }

}  // namespace

// The physics body is a sibling of the character, not its child, so the character has to be moved
// to it. The link leads from the body object back to its controller.
TEST(PlayerControl, TheBodyLeavesTheCharacterAndTheVisibleCharacterFollowsIt) {
    PlayerScene s;
    EXPECT_EQ(s.rig.bodyObject->Name(), "Player_Body");
    EXPECT_EQ(s.rig.bodyObject->transform().Parent(), s.rig.player->transform().Parent());
    auto* link = s.rig.bodyObject->GetComponent<Quillon::ForceBasedCharacterController::Link>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Controller.Get(), s.rig.body);
    EXPECT_FALSE(s.rig.ragdoll->Enabled());
    EXPECT_TRUE(s.rig.body->OnGround());

    s.Press({0, 200});
    s.level.Step(20);
    EXPECT_LT(glm::length(s.rig.player->transform().Position() - s.rig.Position()), 1e-4f);

    s.rig.body->SetEnabled(false);  // switched off: the body is kinematic and its collider off
    EXPECT_TRUE(s.rig.rb->IsKinematic());
    EXPECT_FALSE(s.rig.bodyObject->GetComponent<Engine::CapsuleCollider>()->Enabled());
    s.rig.body->SetEnabled(true);
    EXPECT_FALSE(s.rig.rb->IsKinematic());
}

TEST(PlayerControl, WalksAtFullSpeedForAHalfDeflectionAndStopsAtAWall) {
    PlayerScene s;
    s.Press({0, 100});  // half of DragSize, straight up: north
    // Measuring starts after six frames so that the start of the walk is left out. The blend
    // follows the deflection, 0.5, while the speed is the full 10.
    s.level.Step(6);
    EXPECT_FLOAT_EQ(s.rig.Blend(), 0.5f);
    const glm::vec3 a = s.rig.Position();
    s.level.Step(24);  // 0.4 s at 10 units per second
    const glm::vec3 b = s.rig.Position();
    EXPECT_NEAR(b.z - a.z, 4.0f, 0.1f);
    EXPECT_NEAR(b.x, -5.0f, 0.01f);

    float northmost = -100;
    // The condition is never true, so this runs all 90 frames and samples the position in each; a
    // check of the final position alone would miss a brief push into the wall.
    s.level.StepUntil([] { return false; }, 90, [&] { northmost = std::max(northmost, s.rig.Position().z); });
    const float wallFace = -CharacterTestLevel::kWallHalfThickness - 0.4f;  // the capsule's radius
    EXPECT_LE(northmost, wallFace + 0.1f);  // the solver may let it in a hair before pushing it out
    EXPECT_NEAR(s.rig.Position().z, wallFace, 0.05f);
    EXPECT_NEAR(s.rig.Position().x, -5.0f, 0.05f);
}

TEST(PlayerControl, TurnsTowardsTheDragAtItsRotationSpeed) {
    PlayerScene s({-5, 0, -8}, kFacingEast);
    ASSERT_NEAR(Heading(s.rig.Forward()), 90.0f, 0.5f);  // east
    s.Press({0, 100});
    s.level.Step(6);  // 0.1 s after the first frame of steering: 36 degrees a tenth at 360 a second
    const float turned = 90.0f - Heading(s.rig.Forward());
    EXPECT_GT(turned, 30.0f);
    EXPECT_LT(turned, 50.0f);
    // At 6 degrees a frame, 12 frames allow 72, more than the 60 that can be left, so the turn
    // finishes and must not overshoot.
    s.level.Step(12);
    EXPECT_NEAR(Heading(s.rig.Forward()), 0.0f, 0.5f);
}

TEST(PlayerControl, StandsStillWhenThePointerIsUp) {
    PlayerScene s;
    s.Press({100, 0});
    s.level.Step(20);
    s.Release();
    s.level.Step(2);
    const glm::vec3 stopped = s.rig.Position();
    s.level.Step(60);
    EXPECT_LT(glm::length(s.rig.Position() - stopped), 1e-3f);
    EXPECT_EQ(s.rig.Blend(), 0.0f);
    EXPECT_EQ(s.rig.body->TargetXZVelocity(), glm::vec3(0));
}

TEST(PlayerControl, KeyboardSteersTheSameWay) {
    PlayerScene s;
    s.level.script->SetKey(KeyCode::D, true);
    s.level.Step(6);
    EXPECT_FLOAT_EQ(s.rig.Blend(), 1.0f);
    const glm::vec3 a = s.rig.Position();
    s.level.Step(30);
    EXPECT_NEAR(s.rig.Position().x - a.x, 5.0f, 0.1f);
    EXPECT_NEAR(Heading(s.rig.Forward()), 90.0f, 0.5f);
    s.level.script->SetKey(KeyCode::D, false);
    s.level.Step(2);
    const glm::vec3 stopped = s.rig.Position();
    s.level.Step(30);
    EXPECT_LT(glm::length(s.rig.Position() - stopped), 1e-3f);
}

TEST(PlayerControl, ABlockedJoystickGivesNoMovementAndTheIdleBlend) {
    PlayerScene s;
    s.rig.isBlockInputPlayer->Set(true);
    s.Press({0, 150});
    s.level.Step(30);
    EXPECT_LT(glm::length(s.rig.Position() - glm::vec3(-5, 0, -8)), 0.01f);
    EXPECT_EQ(s.rig.Blend(), 0.0f);
    // The finger has been down all along, so walking resumes without a new press.
    s.rig.isBlockInputPlayer->Set(false);
    s.level.Step(10);
    EXPECT_GT(s.rig.Position().z, -7.5f);
}

TEST(PlayerControl, CreatingTheControlClearsAStoredBlock) {
    CharacterTestLevel level;
    PlayerRig rig(level.scene, {-5, 0, -8});  // built: Awake ran
    EXPECT_FALSE(rig.isBlockInputPlayer->Get());
    // The fallback is -1, so 0 shows that the cleared value was written to the store.
    EXPECT_EQ(rig.store.GetInt("IsBlockInputPlayer", -1), 0);
}

// The history holds one write when money first arrives and one when it is gone. Going from 5 to 12
// and switching the control off and on add none.
TEST(PlayerControl, CarryFollowsTheMoneyHeldAndIsWrittenOnlyWhenItChanges) {
    PlayerScene s;
    EXPECT_FALSE(s.rig.animator->GetBool("Carry"));
    s.rig.moneyStorage->Set(5);
    EXPECT_TRUE(s.rig.animator->GetBool("Carry"));
    s.rig.moneyStorage->Set(12);
    s.rig.control->SetEnabled(false);
    s.rig.control->SetEnabled(true);
    s.rig.moneyStorage->Set(0);
    EXPECT_FALSE(s.rig.animator->GetBool("Carry"));
    EXPECT_EQ(s.rig.animator->HistoryOf("Carry"), (std::vector<float>{1, 0}));
}

// With a group in line the size of the drag does not matter: 6 of 200 is a deflection of 0.03, but
// the blend is 2 and the speed 4, so 30 frames cover 2 units.
TEST(PlayerControl, LeadingGuestsWalksAtTheFormalSpeedWithTheLeadingBlend) {
    PlayerScene s;
    LcTest::TrackingGroup& group = LcTest::MakeTrackingGroup(s.level.scene, "Couple", {-5, 0, -9});
    s.rig.line->AddGuest(group);
    s.Press({0, 6});  // a small drag still walks, at the leading speed
    s.level.Step(6);
    EXPECT_FLOAT_EQ(s.rig.body->Speed(), 4.0f);
    EXPECT_FLOAT_EQ(s.rig.Blend(), 2.0f);
    const glm::vec3 a = s.rig.Position();
    s.level.Step(30);
    EXPECT_NEAR(s.rig.Position().z - a.z, 2.0f, 0.1f);
    s.Release();
    s.level.Step(2);
    EXPECT_EQ(s.rig.Blend(), 0.0f);

    s.rig.line->RemoveGuest(group);
    s.level.Step();
    EXPECT_FLOAT_EQ(s.rig.body->Speed(), 10.0f);
}

// Built without PlayerScene, whose settling steps would use up part of the fall.
TEST(PlayerControl, ACharacterInTheAirDoesNotWalkButStillTurns) {
    CharacterTestLevel level;
    PlayerRig rig(level.scene, {-5, 6, -8}, kFacingEast);
    level.Step();
    level.script->SetPointer(kBase, true);
    level.Step();
    level.script->SetPointer(kBase + glm::vec2(0, 100), true);
    level.Step(12);
    ASSERT_GT(rig.Position().y, 2.0f);  // still falling
    EXPECT_FALSE(rig.body->OnGround());
    EXPECT_NEAR(rig.Position().x, -5.0f, 1e-3f);
    EXPECT_NEAR(rig.Position().z, -8.0f, 1e-3f);
    // Twelve frames allow about 72 degrees; 45 leaves room for a late start.
    EXPECT_GT(90.0f - Heading(rig.Forward()), 45.0f);
}

TEST(PlayerControl, TeleportingPutsTheBodyThereAndCancelsAPendingMove) {
    PlayerScene s;
    s.Press({0, 200});
    s.level.Step(5);
    // At 10 units a second, one leftover frame of walking would shift the body by 0.17, well over
    // the 0.02 allowed.
    s.rig.body->TeleportTo({3, 0, -6}, kFacingEast);
    s.Release();
    s.level.Step(3);
    EXPECT_LT(CharacterTestLevel::Horizontal(s.rig.Position(), {3, 0, -6}), 0.02f);
    EXPECT_NEAR(Heading(s.rig.Forward()), 90.0f, 0.5f);
    s.rig.body->SetRotation(Engine::Math::Euler(30, 180, 0));  // tilted: laid flat
    // Only the yaw of 180 is kept, and either sign of it means south.
    EXPECT_NEAR(std::abs(Heading(s.rig.Forward())), 180.0f, 0.5f);
    EXPECT_NEAR(s.rig.Forward().y, 0.0f, 1e-4f);
}

TEST(PlayerControl, FootstepEventsOfTheWalkingClipFindTheirHandler) {
    PlayerScene s;
    Engine::LogCapture log;
    EXPECT_EQ(s.rig.animator->FireEvent("PlayFootStep1"), 1);
    EXPECT_EQ(s.rig.animator->FireEvent("PlayFootStep2"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0);
}
