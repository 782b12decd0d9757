/*
 * Checks how the camera manager decides which virtual camera is shown and how it moves the free
 * camera's focus point. The scene struct builds a main camera with a brain, two virtual cameras
 * and one manager, and the tests then call the manager and step frames of a sixtieth of a second.
 * A switch changes camera priorities at once, while the brain acts on them in the next step, so
 * tests look at both sides. The manager is also reachable through a static instance, shared by all
 * scenes, so the tests follow who holds it as managers are replaced and destroyed.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "camera_flow/CamManager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Scene.h"

using Engine::AnimationCurve;
using Lodgecraft::CamManager;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The main camera with its brain, a player camera over a player and a free camera over its focus point.
struct CameraFlowScene {
    Engine::Scene scene;
    Engine::CameraBrain* brain = nullptr;
    Engine::VirtualCamera* playerCam = nullptr;
    Engine::VirtualCamera* freeCam = nullptr;
    Engine::GameObject* focus = nullptr;
    CamManager* manager = nullptr;

    CameraFlowScene() {
        Engine::CameraSystem::Of(scene);
        // Holds back the start of the components until the constructor ends, so the manager finds
        // a tagged main camera with its brain and has its own fields set.
        auto build = scene.Build();
        auto& main = scene.CreateGameObject("Main Camera");
        main.SetTag("MainCamera");
        main.AddComponent<Engine::Camera>();
        brain = &main.AddComponent<Engine::CameraBrain>();
        auto& player = scene.CreateGameObject("Player");
        focus = &scene.CreateGameObject("FreeCamFocus");
        focus->transform().SetPosition({20, 0, 0});
        playerCam = &MakeCam("PlayerCam", player, 20);
        freeCam = &MakeCam("FreeCam", *focus, 0);
        freeCam->fieldOfView = 40;
        manager = MakeManager();
    }
    Engine::VirtualCamera& MakeCam(const std::string& name, Engine::GameObject& target, int priority) {
        auto& cam = scene.CreateGameObject(name).AddComponent<Engine::VirtualCamera>();
        cam.follow = &target.transform();
        cam.lookAt = &target.transform();
        // Ten up and ten back from the target. With the focus point at (20, 0, 0) the free camera
        // stands at (20, 10, -10), the position the cut test expects.
        cam.followOffset = {0, 10, -10};
        cam.SetPriority(priority);
        return cam;
    }
    CamManager* MakeManager() {
        // Needed when a test calls this after construction: the new manager must get its cameras
        // and focus point before it starts.
        auto build = scene.Build();
        auto& m = scene.CreateGameObject("CamManager").AddComponent<CamManager>();
        m.playerCam = playerCam;
        m.freeCam = freeCam;
        m.freeCamFocusPoint = focus;
        // A straight line from 0 to 1, so half the duration means half the way.
        m.moveFreeCamCurve = AnimationCurve::Linear(0, 0, 1, 1);
        return &m;
    }
    glm::vec3 Shown() const { return brain->transform().Position(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
};

}  // namespace

TEST(CamManager, FindsTheMainCamerasBrainAndBecomesTheInstance) {
    CameraFlowScene s;
    EXPECT_EQ(CamManager::Instance(), s.manager);
    EXPECT_EQ(s.manager->Brain(), s.brain);
}

TEST(CamManager, ANewerManagerReplacesTheOlderAndDestroysItsObject) {
    CameraFlowScene s;
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle.
    Engine::Ref<Engine::GameObject> older(&s.manager->gameObject());
    CamManager* newer = s.MakeManager();
    EXPECT_FALSE(older);
    EXPECT_EQ(CamManager::Instance(), newer);
    // With the newest manager gone the instance is null; it doesn't fall back to an earlier one.
    s.scene.DestroyImmediate(&newer->gameObject());
    EXPECT_EQ(CamManager::Instance(), nullptr);
}

// A newer manager made under the older one's object (a prefab nested in the old rig): the older
// manager goes, its object and the newer manager stay.
TEST(CamManager, ANewerManagerUnderTheOlderOnesObjectRemovesOnlyTheOlderManager) {
    CameraFlowScene s;
    Engine::Ref<Engine::GameObject> olderObject(&s.manager->gameObject());
    Engine::Ref<CamManager> older(s.manager);
    CamManager* newer = nullptr;
    {
        // The scope closes with this block, so the nested manager starts, and replaces the older
        // one, before the checks below.
        auto build = s.scene.Build();
        auto& child = s.scene.CreateGameObject("NestedCamManager", &s.manager->transform());
        newer = &child.AddComponent<CamManager>();
        newer->freeCamFocusPoint = s.focus;
    }
    EXPECT_FALSE(older);
    ASSERT_TRUE(olderObject);
    EXPECT_EQ(CamManager::Instance(), newer);
    EXPECT_EQ(newer->Brain(), s.brain);
    EXPECT_EQ(newer->transform().Parent(), &olderObject->transform());
    // Stepping on shows that no destruction left for later takes the newer manager away.
    s.Step(2);
    EXPECT_EQ(CamManager::Instance(), newer);
    // Destroying the parent takes the nested manager with it, which must clear the instance too.
    s.scene.DestroyImmediate(olderObject.Get());
    EXPECT_EQ(CamManager::Instance(), nullptr);
}

TEST(CamManager, SwitchingWithNoBlendTimeCutsInTheSameFrame) {
    CameraFlowScene s;
    s.Step();
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), s.playerCam);
    // The priorities swap inside this call, but the brain picks its camera when the scene steps.
    s.manager->SwitchToCam(s.freeCam, 0);
    EXPECT_EQ(s.freeCam->Priority(), 20);
    EXPECT_EQ(s.playerCam->Priority(), 0);
    s.Step();
    EXPECT_EQ(s.brain->ActiveVirtualCamera(), s.freeCam);
    EXPECT_EQ(s.Shown(), glm::vec3(20, 10, -10));
    EXPECT_FLOAT_EQ(s.brain->GetComponent<Engine::Camera>()->fieldOfView, 40.0f);

    s.manager->SwitchToCam(s.playerCam, 1.0f);  // back, over a second
    // 31 frames are just over half of the one-second blend, so x is about halfway from 20 to 0.
    s.Step(31);
    EXPECT_NEAR(s.Shown().x, 10.0f, 0.5f);
    // 61 frames in all, just past the second, so the blend has ended.
    s.Step(30);
    EXPECT_LT(glm::distance(s.Shown(), glm::vec3(0, 10, -10)), 1e-4f);
    EXPECT_FALSE(s.brain->IsBlending());
}

TEST(CamManager, TheFocusPointArrivesInTheStepThatEndsItsMoveAndTheCallbackRunsAFrameLater) {
    CameraFlowScene s;
    s.Step();  // a frame time to count with
    int calls = 0;
    std::int64_t arrivedFrame = -1, calledFrame = -1;
    s.manager->MoveFreeCamTo(0.5f, {0, 0, 0}, {10, 0, 0}, [&] {
        ++calls;
        calledFrame = s.scene.GetTime().FrameCount();
    });
    EXPECT_GT(s.focus->transform().Position().x, 0.0f);  // the first step moved it already
    // 60 frames are a second, twice the move's 0.5 s, which leaves room for the late callback.
    for (int i = 0; i < 60; ++i) {
        s.Step();
        // Only the first frame at the end point is kept; later ones find arrivedFrame already set.
        if (arrivedFrame < 0 && s.focus->transform().Position().x >= 10.0f) arrivedFrame = s.scene.GetTime().FrameCount();
    }
    EXPECT_EQ(calls, 1);
    ASSERT_GT(arrivedFrame, 0);
    EXPECT_EQ(calledFrame, arrivedFrame + 1);
    EXPECT_EQ(s.focus->transform().Position(), glm::vec3(10, 0, 0));
    EXPECT_FALSE(s.manager->IsMovingFreeCam());
}

TEST(CamManager, ANewMoveReplacesTheRunningOneWhoseCallbackNeverRuns) {
    CameraFlowScene s;
    int first = 0, second = 0;
    s.manager->MoveFreeCamTo(1.0f, {0, 0, 0}, {10, 0, 0}, [&] { ++first; });
    s.Step(20);
    s.manager->MoveFreeCamTo(0.25f, {0, 0, 30}, {0, 0, 40}, [&] { ++second; });
    // The new move covers 10 units in 0.25 s, about 0.67 in a frame, so its immediate first step
    // stays within the tolerance of 1.
    EXPECT_NEAR(s.focus->transform().Position().z, 30.0f, 1.0f);  // jumped to the new start
    EXPECT_EQ(s.focus->transform().Position().x, 0.0f);
    // Two seconds, longer than either move, so the dropped callback had time to run if it were
    // still pending.
    s.Step(120);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(CamManager, AnOvershootingCurveIsHeldOnTheSegment) {
    CameraFlowScene s;
    // Unclamped, this curve would put x at -5 at the start and at 15 halfway.
    s.manager->moveFreeCamCurve = AnimationCurve({{0, -0.5f, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    const glm::vec3 a(0, 0, 0), b(10, 0, 0);
    s.manager->MoveFreeCamTo(1.0f, a, b);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 70; ++i) {
        s.Step();
        lowest = std::min(lowest, s.focus->transform().Position().x);
        highest = std::max(highest, s.focus->transform().Position().x);
    }
    // Exact values are right here: a clamped point lies on the end itself, not near it.
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 10.0f);
}

TEST(CamManager, AZeroDurationMoveArrivesAtOnceAndCallsBackNextFrame) {
    CameraFlowScene s;
    int calls = 0;
    s.manager->MoveFreeCamTo(0, {1, 0, 0}, {5, 0, 0}, [&] { ++calls; });
    EXPECT_EQ(s.focus->transform().Position(), glm::vec3(5, 0, 0));
    // Even with nothing to wait for, the callback doesn't run inside the call, so a caller can
    // finish its own setup first.
    EXPECT_EQ(calls, 0);
    s.Step();
    EXPECT_EQ(calls, 1);
}

TEST(CamManager, TheFocusPointCanBePinnedToAMovingObject) {
    CameraFlowScene s;
    auto& room = s.scene.CreateGameObject("Room");
    room.transform().SetPosition({3, 0, 3});
    s.manager->FollowObject(&room);
    EXPECT_EQ(s.focus->transform().Position(), glm::vec3(3, 0, 3));
    room.transform().SetPosition({6, 0, 3});
    // No step lies between moving the room and this check, so the focus point has to follow at
    // once and not by a per-frame copy.
    EXPECT_EQ(s.focus->transform().Position(), glm::vec3(6, 0, 3));
}
