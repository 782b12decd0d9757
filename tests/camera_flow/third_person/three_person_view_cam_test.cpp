/*
 * Builds a complete camera rig in code and checks which instance survives, how the rig follows and
 * turns, how it shakes and how it changes between its two poses. The rig's root carries the pivot
 * that chases the hero, and a child pose chases the local position of the current view. The main
 * camera is compared with that pose: it sits exactly on it at rest and strays from it only by the
 * shake. Everything advances through scene steps, so the frame counts in the tests stand for times
 * at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "camera_flow/LazyTransform.h"
#include "camera_flow/ThreePersonViewCam.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Plain pointers to components that belong to the scene; they are good only as long as the rig's
// objects exist.
struct Rig {
    ThreePersonViewCam* cam = nullptr;
    LazyTransform* pivot = nullptr;
    LazyTransform* pose = nullptr;
    Engine::VirtualCamera* main = nullptr;
    Engine::VirtualCamera* aiming = nullptr;
};

struct ThirdPersonTest : ::testing::Test {
    Engine::Scene scene;
    Engine::Transform* hero = nullptr;
    Rig rig;

    void SetUp() override {
        scene.AddSystem<Engine::PhysicsWorld>();
        Engine::CameraSystem::Of(scene);
        // The hero has to exist before MakeRig, which copies this pointer into followObject.
        hero = &scene.CreateGameObject("hero").transform();
        rig = MakeRig("rig");
    }

    Rig MakeRig(const char* name) {
        Rig r;
        // Held until the function returns, so the camera component gets its references within the
        // same build scope in which it is added.
        auto build = scene.Build();
        auto& root = scene.CreateGameObject(name);
        r.pivot = &root.AddComponent<LazyTransform>();
        auto& pose = scene.CreateGameObject("pose", &root.transform());
        pose.transform().SetLocalPosition({0, 2, -4});
        r.pose = &pose.AddComponent<LazyTransform>();
        auto& main = scene.CreateGameObject("main", &root.transform());
        main.transform().SetLocalPosition({0, 2, -4});
        r.main = &main.AddComponent<Engine::VirtualCamera>();
        auto& aiming = scene.CreateGameObject("aiming", &root.transform());
        aiming.transform().SetLocalPosition({0.8f, 1.5f, -1.5f});
        aiming.transform().SetLocalRotation(Engine::Math::Euler(5, 0, 0));
        r.aiming = &aiming.AddComponent<Engine::VirtualCamera>();
        // With the aiming camera inactive, main is the rig's only active virtual camera.
        aiming.SetActive(false);
        r.cam = &root.AddComponent<ThreePersonViewCam>();
        r.cam->followObject = hero;
        r.cam->originalCam = &pose.transform();
        r.cam->aimingCam = r.aiming;
        r.cam->shakeDuration = 0.5f;
        return r;
    }

    Engine::Transform& Enemy(const glm::vec3& at, int layer, const char* tag = "Enemy") {
        auto& go = scene.CreateGameObject("enemy");
        go.SetTag(tag);
        go.SetLayer(layer);
        go.transform().SetPosition(at);
        go.AddComponent<Engine::SphereCollider>();
        return go.transform();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
};

TEST_F(ThirdPersonTest, TheFirstRigIsTheInstanceAndALaterOneRemovesItself) {
    EXPECT_EQ(ThreePersonViewCam::Instance(), rig.cam);
    EXPECT_EQ(rig.cam->MainCam(), rig.main);  // not the aiming pose
    MakeRig("second");
    // The surplus rig is looked up after a frame has run, and its whole root object must be gone,
    // not only the component.
    Step();
    EXPECT_EQ(ThreePersonViewCam::Instance(), rig.cam);
    EXPECT_EQ(scene.Find("second"), nullptr);
}

TEST_F(ThirdPersonTest, TheRigFollowsAndTurnsTowardsAFarEnemyOnTheHookLayer) {
    // All three enemies stand 20 units from the origin, so distance cannot decide between them;
    // only layer and tag can.
    Enemy({0, 0, -20}, 0);                                  // wrong layer: ignored
    auto& tagged = Enemy({20, 0, 0}, rig.cam->canHookLayer);
    Enemy({-20, 0, 0}, rig.cam->canHookLayer, "Untagged");  // wrong tag: ignored
    Step();  // physics sees the colliders from its first step
    hero->SetPosition({3, 0, 0});
    Step(240);
    EXPECT_EQ(rig.cam->lookAtObject.Get(), &tagged);
    EXPECT_LT(glm::distance(rig.cam->transform().Position(), glm::vec3(3, 0, 0)), 1e-3f);
    // The hero ends at x = 3 and the enemy is at x = 20 on the same z, so the direction to it is
    // due east.
    EXPECT_LT(Engine::Math::Angle(rig.cam->transform().Rotation(), Engine::Math::LookRotation({1, 0, 0})), 0.1f);
}

TEST_F(ThirdPersonTest, ALookedAtObjectWithinTwoUnitsLeavesTheRotationTargetAlone) {
    auto& near = scene.CreateGameObject("near").transform();
    // On the ground the distance is √(1.5² + 1²) ≈ 1.8, inside the limit of 2. With the height of
    // 5 it would be about 5.3, and the rig would turn.
    near.SetPosition({1.5f, 5, 1});  // height does not count
    rig.cam->lookAtObject = &near;
    const glm::quat before = rig.pivot->Rotation();
    Step(30);
    EXPECT_FALSE(rig.pivot->rotationDirty);
    EXPECT_EQ(rig.pivot->Rotation(), before);
}

TEST_F(ThirdPersonTest, AShakeStartsAtItsAmountFadesAndEndsAfterItsDuration) {
    Step();
    rig.cam->ShakeCam();
    EXPECT_FLOAT_EQ(rig.cam->CurrentShakeAmount(), 0.7f);
    float previousAmount = 0.7f;
    bool moved = false;
    // 29 frames are about 0.483 s, just short of the 0.5 s duration. The two frames after the loop
    // bring it to about 0.517 s, past the end.
    for (int i = 0; i < 29; ++i) {
        // Read before the step because the amount fades during it; the offset applied in a frame
        // is bounded by the amount from before that frame.
        const float amount = rig.cam->CurrentShakeAmount();
        Step();
        const float offset = glm::distance(rig.main->transform().LocalPosition(), rig.pose->transform().LocalPosition());
        EXPECT_LE(offset, amount + 1e-5f) << i;
        // The upper bound alone would also hold for a camera that never moved, so at least one
        // visible offset is required.
        moved = moved || offset > 1e-4f;
        EXPECT_LE(rig.cam->CurrentShakeAmount(), previousAmount);
        previousAmount = rig.cam->CurrentShakeAmount();
    }
    EXPECT_TRUE(moved);
    EXPECT_GT(rig.cam->RemainingShakeTime(), 0.0f);
    Step(2);
    EXPECT_FLOAT_EQ(rig.cam->CurrentShakeAmount(), 0.0f);
    EXPECT_FLOAT_EQ(rig.cam->RemainingShakeTime(), 0.0f);
    EXPECT_EQ(rig.main->transform().LocalPosition(), rig.pose->transform().LocalPosition());
}

TEST_F(ThirdPersonTest, AimingGlidesToTheAimingPoseAndCollectingGoesBack) {
    Step();
    EXPECT_EQ(rig.cam->CollectingPosition(), glm::vec3(0, 2, -4));
    rig.cam->SwitchToAimingCam();
    EXPECT_FLOAT_EQ(rig.pose->delayTime, 0.5f);
    EXPECT_FLOAT_EQ(rig.pivot->delayTime, 0.5f);  // lerp(aimingDelayTime, 0.1, curve(0))
    Step(60);
    // After 1 s the blend from 0.5 to 0.1 is at its middle, 0.5 − 0.5 × 0.4 = 0.3.
    EXPECT_NEAR(rig.pivot->delayTime, 0.3f, 0.01f);  // half way through the 2 s
    Step(90);
    EXPECT_FLOAT_EQ(rig.pivot->delayTime, 0.1f);
    // By the end of this wait 350 frames have passed, about 5.8 s or more than eleven time
    // constants.
    Step(200);  // the pose's chase has a time constant of 0.5 s
    EXPECT_LT(glm::distance(rig.main->transform().LocalPosition(), glm::vec3(0.8f, 1.5f, -1.5f)), 1e-3f);

    rig.cam->SwitchToCollectingCam();
    // This switch sets the pivot's delay at once, unlike the eased transition in the next test.
    EXPECT_FLOAT_EQ(rig.pivot->delayTime, 0.0f);
    Step(240);
    EXPECT_LT(glm::distance(rig.main->transform().LocalPosition(), glm::vec3(0, 2, -4)), 1e-3f);
}

TEST_F(ThirdPersonTest, TheTransitionBackEasesBothDelaysToZero) {
    Step();
    rig.cam->SwitchToAimingCam();
    // Half a second is a quarter of the 2 s blend, so the way back starts while the delays are
    // still changing.
    Step(30);
    rig.cam->TransitionFromAimingToCollecting();
    Step(60);
    EXPECT_GT(rig.pose->delayTime, 0.0f);
    // 130 frames in all, about 2.17 s, after which both delays have reached zero.
    Step(70);
    EXPECT_FLOAT_EQ(rig.pose->delayTime, 0.0f);
    EXPECT_FLOAT_EQ(rig.pivot->delayTime, 0.0f);
    // With a delay of zero the pose arrives in a frame, so a few frames are enough here where the
    // plain switch above is given 240.
    Step(5);
    EXPECT_LT(glm::distance(rig.main->transform().LocalPosition(), glm::vec3(0, 2, -4)), 1e-3f);
}

}  // namespace
