/*
 * Steps a scene at a fixed frame length and checks how a LazyTransform closes the gap to its
 * position, rotation and scale targets. A setter stores a target and raises a dirty flag, stepping
 * the scene moves the transform by a share of what is left, and the flag drops on arrival. The
 * object under test is a child of a second transform, so moving, turning or scaling that parent
 * shows which targets are held in world space and which in local space.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "camera_flow/LazyTransform.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct LazyTransformTest : ::testing::Test {
    Engine::Scene scene;
    Engine::Transform* parent = nullptr;
    LazyTransform* lazy = nullptr;

    void SetUp() override {
        parent = &scene.CreateGameObject("parent").transform();
        lazy = &scene.CreateGameObject("lazy", parent).AddComponent<LazyTransform>();
    }
    Engine::Transform& T() { return lazy->transform(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
};

TEST_F(LazyTransformTest, AChaseCoversItsShareOfTheGapEachFrameAndLandsExactly) {
    lazy->SetPosition({10, 0, 0});
    EXPECT_TRUE(lazy->positionDirty);
    Step();
    const float dt = scene.GetTime().DeltaTime();
    // The gap is 10, so a move of 20 × dt is a share of 2 × dt, about 0.333 units at 1/60 s.
    EXPECT_NEAR(T().Position().x, 20.0f * dt, 1e-4);
    float previousStep = T().Position().x;
    float previous = previousStep;
    Step();
    const float secondStep = T().Position().x - previous;
    EXPECT_LT(secondStep, previousStep);  // slows down near the target
    int frames = 2;
    // The frame cap ends the loop if the flag never drops, so that shows as a failed expectation
    // and not as a hang. Counting goes on from the two steps already made.
    while (lazy->positionDirty && frames < 10000) {
        Step();
        ++frames;
    }
    EXPECT_FALSE(lazy->positionDirty);
    EXPECT_EQ(T().Position(), glm::vec3(10, 0, 0));
    EXPECT_LT(frames, 60 * 10);  // the minimum step makes it arrive
}

TEST_F(LazyTransformTest, AWorldTargetStaysInTheWorldWhileALocalOneMovesWithTheParent) {
    lazy->delayTime = 0.1f;
    lazy->SetPosition({5, 0, 0});
    parent->SetPosition({0, 0, 3});
    Step(120);
    // The parent moved after the target was set. 120 frames are 2 s, twenty times the delay, so
    // hardly any of the gap can be left.
    EXPECT_LT(glm::distance(T().Position(), glm::vec3(5, 0, 0)), 1e-4f);

    lazy->SetLocalPosition({1, 0, 0});
    Step(120);
    parent->SetPosition({0, 0, 8});
    Step(120);
    EXPECT_LT(glm::distance(T().Position(), glm::vec3(1, 0, 8)), 1e-4f);
    EXPECT_FALSE(lazy->keepWPositionTarget);
}

TEST_F(LazyTransformTest, StopLeavesTheObjectWhereItIs) {
    lazy->SetPosition({10, 0, 0});
    lazy->SetRotation(Engine::Math::Euler(0, 90, 0));
    Step(5);
    const glm::vec3 where = T().Position();
    const glm::quat turned = T().Rotation();
    lazy->Stop();
    EXPECT_FALSE(lazy->positionDirty);
    EXPECT_FALSE(lazy->rotationDirty);
    EXPECT_EQ(lazy->updateMode, LazyTransform::UpdateMode::Lazy);
    // A target that survived Stop would go on pulling the object during these frames.
    Step(30);
    EXPECT_EQ(T().Position(), where);
    EXPECT_LT(Engine::Math::Angle(T().Rotation(), turned), 1e-3f);
}

TEST_F(LazyTransformTest, RotationChasesTurnAndSettle) {
    parent->SetRotation(Engine::Math::Euler(0, 30, 0));
    lazy->SetRotation(Engine::Math::Euler(0, 120, 0));
    // The local target is the world one seen from the parent.
    EXPECT_LT(Engine::Math::Angle(lazy->LocalRotation(), Engine::Math::Euler(0, 90, 0)), 1e-3f);
    Step();
    const float firstTurn = Engine::Math::Angle(T().Rotation(), parent->Rotation());
    // The child starts aligned with its parent, so its angle to the parent is the turn made so
    // far: 2 × 90° × dt, or 3° at 1/60 s.
    EXPECT_NEAR(firstTurn, 2.0f * 90.0f * scene.GetTime().DeltaTime(), 0.01f);
    Step(600);
    EXPECT_FALSE(lazy->rotationDirty);
    // Rotations count as equal within a dot product of 0.999999 (about 0.16°).
    EXPECT_LT(Engine::Math::Angle(T().Rotation(), Engine::Math::Euler(0, 120, 0)), 0.17f);
}

TEST_F(LazyTransformTest, WorldScaleTargetsFollowTheParentsScale) {
    parent->SetLocalScale({2, 2, 2});
    lazy->delayTime = 0.05f;
    lazy->SetScale({4, 1, 2});
    // World 4 under a parent scale of 2 is local 2.
    EXPECT_NEAR(lazy->LocalScale().x, 2.0f, 1e-5);
    Step(120);
    EXPECT_LT(glm::distance(T().LossyScale(), glm::vec3(4, 1, 2)), 1e-3f);
    parent->SetLocalScale({4, 4, 4});
    // Raising the flag by hand restarts the chase towards the world scale given earlier. Under the
    // new parent scale of 4 it ends at local (1, 0.25, 0.5).
    lazy->scaleDirty = true;  // the world target is recomputed every frame
    Step(120);
    EXPECT_LT(glm::distance(T().LossyScale(), glm::vec3(4, 1, 2)), 1e-3f);
}

TEST_F(LazyTransformTest, ImmediateModeAppliesAtOnceAndWorldSettersDropTheChase) {
    // This chase is still pending when the mode changes, so the next setter has something to drop.
    // If it survived, the ten frames at the end would drag the object towards x = 3.
    lazy->SetPosition({3, 0, 0});
    lazy->updateMode = LazyTransform::UpdateMode::Immediately;
    lazy->SetPosition({0, 2, 0});
    EXPECT_EQ(T().Position(), glm::vec3(0, 2, 0));
    EXPECT_FALSE(lazy->positionDirty);
    EXPECT_FALSE(lazy->keepWPositionTarget);
    lazy->SetLocalScale({3, 3, 3});
    EXPECT_EQ(T().LocalScale(), glm::vec3(3));
    Step(10);
    EXPECT_EQ(T().Position(), glm::vec3(0, 2, 0));
}

TEST_F(LazyTransformTest, AZeroDelayTimeArrivesInOneFrame) {
    lazy->delayTime = 0;
    lazy->SetPosition({0, 0, 7});
    Step();
    EXPECT_EQ(T().Position(), glm::vec3(0, 0, 7));
    EXPECT_FALSE(lazy->positionDirty);
}

}  // namespace
