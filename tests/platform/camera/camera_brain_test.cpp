/*
 * Steps a scene at 60 frames a second and checks which virtual camera the brain shows, how it
 * moves from one to another and how a virtual camera follows a target. CameraScene sets up camera
 * A with priority 10 and B with 5, so A is live first. The tests change a priority or switch a
 * camera off, step the scene, and then read the brain's own transform. A blend needs a camera to
 * start from, so the blend tests take one step with A before they raise B.
 */
#include <gtest/gtest.h>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A main camera with a brain and two fixed virtual cameras 10 units apart along X.
struct CameraScene {
    Scene scene;
    // The scene owns these three; the pointers are set in the constructor and hold for as long as
    // the scene does.
    CameraBrain* brain = nullptr;
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;

    explicit CameraScene(bool withSystem = true) {
        // Comes before the brain and the cameras are created. The last test passes false to see
        // the brain manage without the system.
        if (withSystem) CameraSystem::Of(scene);
        brain = &scene.CreateGameObject("Main Camera").AddComponent<CameraBrain>();
        a = &MakeCamera("A", {0, 10, 0}, 10);
        b = &MakeCamera("B", {10, 10, 0}, 5);
        // The two angles differ so that a blend of the lens can be seen: half way between 60 and
        // 30 is 45.
        b->fieldOfView = 30;
        a->fieldOfView = 60;
    }
    VirtualCamera& MakeCamera(const std::string& name, glm::vec3 at, int priority) {
        auto& go = scene.CreateGameObject(name);
        go.transform().SetPosition(at);
        auto& cam = go.AddComponent<VirtualCamera>();
        cam.SetPriority(priority);
        return cam;
    }
    glm::vec3 Shown() const { return brain->transform().Position(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
};

}  // namespace

TEST(CameraBrain, WithNoVirtualCameraItLeavesTheCameraAlone) {
    Scene scene;
    CameraSystem::Of(scene);
    auto& brain = scene.CreateGameObject("Main Camera").AddComponent<CameraBrain>();
    brain.transform().SetPosition({1, 2, 3});
    scene.Step(kFrame);
    EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(brain.transform().Position(), glm::vec3(1, 2, 3));
}

TEST(CameraBrain, ShowsTheHighestPriorityAndCutsInTheSameFrameWithNoBlendTime) {
    CameraScene s;
    s.Step();
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), s.a);
    EXPECT_EQ(s.Shown(), glm::vec3(0, 10, 0));

    s.brain->defaultBlendTime = 0;
    s.b->SetPriority(20);
    s.Step();
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), s.b);
    EXPECT_FALSE(s.brain->IsBlending());
    EXPECT_EQ(s.Shown(), glm::vec3(10, 10, 0));
    EXPECT_EQ(s.brain->FieldOfView(), 30.0f);
}

TEST(CameraBrain, BlendsToANewlyHighestCameraOverTheDefaultTimeEasingInAndOut) {
    CameraScene s;
    s.brain->defaultBlendTime = 1;
    s.Step();
    s.b->SetPriority(20);
    s.Step();  // the switch: still showing A
    EXPECT_TRUE(s.brain->IsBlending());
    EXPECT_FLOAT_EQ(s.Shown().x, 0.0f);

    // Fifteen frames of 1/60 s are 0.25 s of the one-second blend; at constant speed X would now
    // be 2.5.
    s.Step(15);  // a quarter of the way in time
    EXPECT_GT(s.Shown().x, 0.0f);
    EXPECT_LT(s.Shown().x, 2.5f);  // eases in: less than a quarter of the way
    s.Step(15);  // half way in time: half way in space (symmetric ease)
    EXPECT_NEAR(s.Shown().x, 5.0f, 0.05f);
    EXPECT_NEAR(s.brain->FieldOfView(), 45.0f, 0.2f);
    s.Step(15);
    EXPECT_GT(s.Shown().x, 7.5f);  // eases out
    // This makes 61 frames since the switch, one more than a second needs, so rounding in the
    // summed frame times cannot leave the blend just short of its end.
    s.Step(16);
    EXPECT_FALSE(s.brain->IsBlending());
    EXPECT_EQ(s.Shown(), glm::vec3(10, 10, 0));
}

TEST(CameraBrain, TiesGoToTheMostRecentlyEnabledCamera) {
    CameraScene s;
    s.brain->defaultBlendTime = 0;
    s.b->SetPriority(10);
    s.Step();
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), s.b);  // enabled after A
    // Switching A off and on leaves its priority at 10 but makes it the latest enabled, which is
    // what decides the tie.
    s.a->SetEnabled(false);
    s.a->SetEnabled(true);
    s.Step();
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), s.a);
}

TEST(CameraBrain, AnInterruptedBlendStartsTheNextOneFromWhereItWas) {
    CameraScene s;
    s.brain->defaultBlendTime = 1;
    // C waits at priority 0 and differs from A only in Z. X therefore shows what is left of the
    // first blend, and Z the progress of the second.
    auto& c = s.MakeCamera("C", {0, 10, 10}, 0);
    s.Step();
    s.b->SetPriority(20);
    // One frame for the switch, which still shows A, and 30 for half of the second.
    s.Step(31);
    const glm::vec3 midway = s.Shown();
    ASSERT_NEAR(midway.x, 5.0f, 0.1f);

    c.SetPriority(30);
    s.Step();  // the new blend begins where the old one stood
    // Starting from a camera instead of the shown view would make X jump to 0 or 10 here.
    EXPECT_NEAR(s.Shown().x, midway.x, 1e-4f);
    EXPECT_NEAR(s.Shown().z, 0.0f, 1e-4f);
    s.Step(61);
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), &c);
    EXPECT_EQ(s.Shown(), glm::vec3(0, 10, 10));
}

TEST(CameraBrain, DisablingTheLiveCameraBlendsBackToTheNextBest) {
    CameraScene s;
    s.brain->defaultBlendTime = 0.5f;
    s.Step();
    // With A's object inactive, B is chosen although its priority is only 5. The blend must still
    // start from A's last view, so the brain cannot depend on A being active.
    s.a->gameObject().SetActive(false);
    s.Step();
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), s.b);
    EXPECT_TRUE(s.brain->IsBlending());
    EXPECT_FLOAT_EQ(s.Shown().x, 0.0f);  // from A's last view
    s.Step(31);
    EXPECT_EQ(s.Shown(), glm::vec3(10, 10, 0));
}

TEST(VirtualCamera, FollowsItsTargetWithLagAndLooksAtIt) {
    CameraScene s;
    auto& player = s.scene.CreateGameObject("Player");
    s.a->follow = &player.transform();
    s.a->lookAt = &player.transform();
    s.a->followOffset = {0, 10, -10};
    s.a->damping = glm::vec3(0.5f);
    s.Step();
    // Damping would otherwise make the camera drift in from its old place at (0, 10, 0).
    EXPECT_EQ(s.Shown(), glm::vec3(0, 10, -10));  // the first frame starts on the target
    EXPECT_NEAR(Math::Angle(s.brain->transform().Forward(), glm::normalize(glm::vec3(0, -1, 1))), 0.0f, 0.01f);

    player.transform().SetPosition({4, 0, 0});
    s.Step();
    const float x = s.Shown().x;
    // If each frame keeps the same share of the gap and 1 % is left after 30 frames, that share is
    // 0.01^(1/30), about 0.858, so the first frame covers about 0.57 of the 4 units.
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 1.0f);
    s.Step(30);  // after the damping time 1 % is left
    EXPECT_NEAR(s.Shown().x, 4.0f * 0.99f, 0.03f);
}

TEST(CameraBrain, WithoutACameraSystemItStillWorksAndSaysWhatToAdd) {
    // Created before the scene, so a message logged while the brain or cameras are being added is
    // captured as well.
    LogCapture log;
    CameraScene s(false);
    s.brain->defaultBlendTime = 0;
    s.Step();
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), s.a);
    s.b->SetPriority(20);
    s.Step();
    EXPECT_EQ(s.Shown(), glm::vec3(10, 10, 0));
    EXPECT_TRUE(log.Contains("add Engine::CameraSystem"));
    // Two steps were run, so a count of 1 shows that the advice is not repeated every frame.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}
