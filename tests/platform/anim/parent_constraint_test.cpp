/*
 * Drives a ParentConstraint through whole scene steps and reads back the world pose it leaves on
 * the constrained object. Each test poses the source and the follower, steps one frame and then
 * looks at the follower, since the constraint acts while the scene steps. The shared fixture gives
 * the constraint one source of weight 1 at index 0, which the offset calls refer to.
 */
#include <gtest/gtest.h>

#include "platform/anim/ParentConstraint.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct ConstraintScene {
    // The scene comes first because the references below are initialised from it, in declaration
    // order.
    Scene scene;
    GameObject& body = scene.CreateGameObject("Body");
    GameObject& visual = scene.CreateGameObject("Visual");
    ParentConstraint& constraint = visual.AddComponent<ParentConstraint>();
    ConstraintScene() { constraint.AddSource(ConstraintSource{Ref<Transform>(&body.transform()), 1}); }
};

}  // namespace

TEST(ParentConstraint, TheObjectTakesItsSourcesPoseWithTheOffsetsInTheSourcesSpace) {
    ConstraintScene s;
    s.body.transform().SetPositionAndRotation({3, 0, 4}, Math::Euler(0, 90, 0));
    // The offset turns with the source: a yaw of 90 degrees takes (0, 1, 2) to (2, 1, 0), and
    // adding (3, 0, 4) gives (5, 1, 4).
    s.constraint.SetTranslationOffset(0, {0, 1, 2});
    s.scene.Step(kFrame);
    ExpectNear(s.visual.transform().Position(), {5, 1, 4});  // +Z of a body facing +X is +X
    EXPECT_NEAR(Math::Angle(s.visual.transform().Rotation(), Math::Euler(0, 90, 0)), 0.0f, 1e-3f);
}

TEST(ParentConstraint, CapturedOffsetsKeepThePoseAndThenCarryItAlong) {
    ConstraintScene s;
    s.visual.transform().SetPosition({1, 0, 0});
    // Capture comes after the visual is placed and while the body is still at the origin, so the
    // stored offset is (1, 0, 0).
    s.constraint.CaptureOffsets();
    s.scene.Step(kFrame);
    ExpectNear(s.visual.transform().Position(), {1, 0, 0});
    s.body.transform().SetPositionAndRotation({0, 0, 5}, Math::Euler(0, 180, 0));
    s.scene.Step(kFrame);
    // The half turn makes the captured (1, 0, 0) into (-1, 0, 0), which is then added to the
    // body's (0, 0, 5).
    ExpectNear(s.visual.transform().Position(), {-1, 0, 5});
}

TEST(ParentConstraint, InactiveOrSourcelessConstraintsLeaveTheObjectWhereItIs) {
    ConstraintScene s;
    s.visual.transform().SetPosition({7, 0, 7});
    s.body.transform().SetPosition({1, 0, 1});
    s.constraint.SetConstraintActive(false);
    s.scene.Step(kFrame);
    ExpectNear(s.visual.transform().Position(), {7, 0, 7});

    s.constraint.SetConstraintActive(true);
    // The constraint is active again but its one source is gone; had it still followed the body,
    // the visual would be at (1, 0, 1).
    s.scene.DestroyImmediate(&s.body);
    s.scene.Step(kFrame);
    ExpectNear(s.visual.transform().Position(), {7, 0, 7});
}

TEST(ParentConstraint, WeightsBlendBetweenSourcesAndAgainstTheObjectsOwnPose) {
    ConstraintScene s;
    auto& other = s.scene.CreateGameObject("Other");
    other.transform().SetPosition({4, 0, 0});
    s.constraint.AddSource(ConstraintSource{Ref<Transform>(&other.transform()), 3});
    s.scene.Step(kFrame);
    ExpectNear(s.visual.transform().Position(), {3, 0, 0});  // (0 × 1 + 4 × 3) / 4

    s.visual.transform().SetPosition({0, 0, 8});
    // The constraint's own weight blends the object's pose with the sources' result: halfway from
    // (0, 0, 8) to (3, 0, 0) is (1.5, 0, 4).
    s.constraint.SetWeight(0.5f);
    s.scene.Step(kFrame);
    ExpectNear(s.visual.transform().Position(), {1.5f, 0, 4});
}
