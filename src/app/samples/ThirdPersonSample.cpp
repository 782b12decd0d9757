// "thirdperson": an over-the-shoulder rig follows a hero walking a loop and turns towards an
// enemy; keys switch it between the aiming view (A), the collecting view (C) and a shake (S).
#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "app/samples/SampleBuilders.h"
#include "app/samples/SampleKit.h"
#include "app/samples/SampleWalker.h"
#include "camera_flow/LazyTransform.h"
#include "characters/ForceBasedCharacterController.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "camera_flow/ThreePersonViewCam.h"
#include "characters/FollowPath.h"
#include "characters/PolyPath.h"
#include "characters/StateMachine.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::App::Samples {
namespace {

using Quillon::StateMachine;

// Walks the hero round its loop.
class HeroBrain : public Engine::Component {
public:
    Engine::Ref<SampleWalker> walker;
    Engine::Ref<PolyPath> loop;
    Engine::Ref<Engine::NavMeshAgent> planner;

    // `follow` is declared before `walking`, so it is already constructed when `walking` receives
    // it. Keep the members in that order.
    HeroBrain() : walking(follow) {}
    // Fills in the behaviour before Init, so walker, loop and planner must be assigned before
    // Awake runs. The machine enters the walking state later, in Start, when the behaviour is
    // complete.
    void Awake() override {
        follow.movingPath = loop;
        follow.navMeshAgent = planner;
        follow.loop = true;
        follow.Init(walker.Get());
    }
    void Start() override { machine.Start(walking); }
    void Update() override { machine.Update(); }

private:
    StateMachine::FollowPath follow;
    StateMachine::State walking;
    StateMachine::Controller machine;
};

// Keys to the rig, and what the check needs to know.
class RigKeys : public Engine::Component {
public:
    Engine::Ref<ThreePersonViewCam> rig;
    Engine::Ref<Engine::Transform> hero;
    Engine::Ref<Engine::CameraBrain> brain;
    const Engine::Input* input = nullptr;

    int aims = 0, collects = 0, shakes = 0;
    float maxShakeAmount = 0;
    // Starts far above any distance in this scene, so the first measurement replaces it.
    float nearestAimingPose = 1e9f;
    float worstFollowGap = 0;  // after the rig settled
    int framesOnOtherCamera = 0;

    // GetKeyDown holds only for the frame of the press, so a key kept down for several frames acts
    // on the rig once and the counters count presses.
    void Update() override {
        ThreePersonViewCam* cam = rig.Get();
        if (!cam || !input) return;
        if (input->GetKeyDown(Engine::KeyCode::A)) {
            cam->SwitchToAimingCam();
            ++aims;
        }
        if (input->GetKeyDown(Engine::KeyCode::C)) {
            cam->TransitionFromAimingToCollecting();
            ++collects;
        }
        if (input->GetKeyDown(Engine::KeyCode::S)) {
            cam->ShakeCam();
            ++shakes;
        }
    }
    // Keeps the extremes over the whole run, because the check is asked only at the end and could
    // not otherwise see a shake or an aiming view that has already passed.
    void LateUpdate() override {
        ThreePersonViewCam* cam = rig.Get();
        if (!cam || !cam->MainCam() || !cam->originalCam || !cam->aimingCam) return;
        maxShakeAmount = std::max(maxShakeAmount, cam->CurrentShakeAmount());
        // Both objects are children of the rig, so their local positions compare directly. From
        // the collecting pose (0, 3.5, -6) to the aiming pose (0.9, 1.8, -2.4) the distance is
        // about 4.08, and it shrinks as the view glides over.
        nearestAimingPose = std::min(nearestAimingPose, glm::distance(cam->originalCam->LocalPosition(),
                                                                      cam->aimingCam->transform().LocalPosition()));
        if (hero && scene().GetTime().GameTime() > 1.5f) {
            worstFollowGap = std::max(worstFollowGap, glm::distance(cam->transform().Position(), hero->Position()));
        }
        // The brain writes the camera after every LateUpdate: what it shows must be the rig's camera.
        if (Engine::CameraBrain* b = brain.Get(); b && scene().GetTime().FrameCount() > 1) {
            // What is read here is the brain's choice from the frame before, which is why the
            // opening frame is left out of the count.
            if (b->ActiveVirtualCamera() != cam->MainCam()) ++framesOnOtherCamera;
        }
    }
};

}  // namespace

SampleCheck BuildThirdPersonSample(SampleStage& stage) {
    Engine::Scene& scene = stage.scene;
    RigKeys* keys = nullptr;
    {
        auto build = scene.Build();
        auto& cameraObject = SampleKit::MainCamera(scene, {0, 4, -8}, {0, 1, 0});
        auto& brain = cameraObject.AddComponent<Engine::CameraBrain>();
        // With no blend time the brain has no transition to play, so the check can insist on the
        // rig's camera from the start.
        brain.defaultBlendTime = 0;
        // Centred at -0.25 and 0.5 thick, the floor has its top at y = 0, the height of the loop's
        // points and of the hero's start. The rock, 1.5 high and centred at 0.75, stands on that
        // same level.
        SampleKit::Block(scene, "Floor", {0, -0.25f, 0}, {30, 0.5f, 30}, true, {0.78f, 0.84f, 0.74f, 1});
        SampleKit::Block(scene, "Rock", {-4, 0.75f, 2}, {1.5f, 1.5f, 1.5f}, false, {0.5f, 0.5f, 0.55f, 1});

        auto& enemy = scene.CreateGameObject("Enemy");
        enemy.SetTag(ThreePersonViewCam::kLookAtTag);
        enemy.transform().SetPosition({0, 1, 10});
        auto& enemyShape = enemy.AddComponent<Engine::ShapeRenderer>();
        enemyShape.shape = Engine::ShapeType::Sphere;
        enemyShape.color = {0.8f, 0.2f, 0.6f, 1};
        enemy.AddComponent<Engine::SphereCollider>();

        auto& loopObject = scene.CreateGameObject("HeroLoop");
        auto& loop = loopObject.AddComponent<PolyPath>();
        // A rectangle of 12 by 10, so a round is 44 units long, or about 15 s at the hero's speed
        // of 3. The rock stands inside it, clear of the edges.
        loop.points = {{{-6, 0, -6}, {}}, {{6, 0, -6}, {}}, {{6, 0, 4}, {}}, {{-6, 0, 4}, {}}};
        SampleCharacter hero = SampleKit::Character(scene, "Hero", {-6, 0, -6}, 3.0f, {0.95f, 0.75f, 0.2f, 1});
        auto& walker = hero.visible->AddComponent<SampleWalker>();
        walker.body = hero.body;
        walker.animator = hero.animator;
        auto& heroBrain = hero.visible->AddComponent<HeroBrain>();
        heroBrain.walker = &walker;
        heroBrain.loop = &loop;
        heroBrain.planner = hero.planner;

        // The rig: this object follows the hero; the pose object glides; the main camera copies it.
        auto& rigObject = scene.CreateGameObject("CameraRig");
        // Starts on the hero's own starting point, so the rig has no gap to close when the run
        // begins.
        rigObject.transform().SetPosition({-6, 0, -6});
        rigObject.AddComponent<LazyTransform>().delayTime = 0.3f;
        const glm::vec3 collecting{0, 3.5f, -6};
        // The direction is the target minus the eye, (0, 1.2, 0) - (0, 3.5, -6) = (0, -2.3, 6):
        // ahead and about 21 degrees down, towards a point 1.2 above the rig's origin.
        const glm::quat collectingTurn = Engine::Math::LookRotation(glm::vec3(0, 1.2f, 0) - collecting);
        auto& pose = scene.CreateGameObject("Pose", &rigObject.transform());
        pose.transform().SetLocalPositionAndRotation(collecting, collectingTurn);
        pose.AddComponent<LazyTransform>();
        auto& main = scene.CreateGameObject("MainCam", &rigObject.transform());
        // The same start as the pose object, so the camera has no jump to make when it begins
        // copying the pose. The builder does not hand this camera to the rig, which has to find it
        // itself; the check reports when it has not.
        main.transform().SetLocalPositionAndRotation(collecting, collectingTurn);
        main.AddComponent<Engine::VirtualCamera>().SetPriority(20);
        auto& aiming = scene.CreateGameObject("AimingPose", &rigObject.transform());
        aiming.transform().SetLocalPositionAndRotation({0.9f, 1.8f, -2.4f}, Engine::Math::Euler(8, 0, 0));
        // The rig takes its aiming pose as a VirtualCamera, so this object needs one. Deactivating
        // the object keeps that camera out of the running against MainCam, while its transform can
        // still be read.
        auto& aimingCam = aiming.AddComponent<Engine::VirtualCamera>();
        aiming.SetActive(false);  // a pose only
        auto& rig = rigObject.AddComponent<ThreePersonViewCam>();
        rig.followObject = &hero.visible->transform();
        rig.originalCam = &pose.transform();
        rig.aimingCam = &aimingCam;
        rig.jumpCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        rig.shakeDuration = 0.6f;
        // The layer number is a field of the rig, so the enemy can only be given it once the rig
        // exists.
        enemy.SetLayer(rig.canHookLayer);

        keys = &scene.CreateGameObject("RigKeys").AddComponent<RigKeys>();
        keys->rig = &rig;
        keys->hero = &hero.visible->transform();
        keys->brain = &brain;
        keys->input = &stage.input;
    }
    // Baked after the build scope has closed, when the floor and the rock are in place for the
    // planner's paths. A failed bake is logged as an error, which alone fails a headless run.
    const Engine::NavMeshBakeResult baked = stage.nav.Bake(scene);
    if (!baked.Succeeded()) Engine::Log::Error("The third-person sample's floor did not bake: {}", baked.error);

    // Aim, shake while aiming, back to collecting; again later.
    const auto tap = [&](double at, Engine::KeyCode key) { stage.script.KeyDown(at, key).KeyUp(at + 0.1, key); };
    tap(1.5, Engine::KeyCode::A);
    tap(3.0, Engine::KeyCode::S);
    tap(4.5, Engine::KeyCode::C);
    tap(6.5, Engine::KeyCode::A);
    // Half a second after the second aim, so this shake starts soon after the switch. It lasts 0.6
    // s and is over by about 7.6, ahead of the 8.0 s limit in the check.
    tap(7.0, Engine::KeyCode::S);
    tap(8.5, Engine::KeyCode::C);

    // Held as a Ref because the check is called long after this function has returned, when the
    // object may be gone.
    Engine::Ref<RigKeys> ref = keys;
    return [ref](float seconds) -> std::string {
        const RigKeys* k = ref.Get();
        if (!k) return "the rig is gone";
        if (!k->rig || !k->rig->MainCam()) return "the rig found no camera of its own";
        if (k->worstFollowGap > 3.0f) return "the rig fell " + std::to_string(k->worstFollowGap) + " m behind the hero";
        if (k->framesOnOtherCamera > 0) return "the main camera did not show the rig's camera";
        // The time limits let a short run pass on what it had time to show: a 2 s run is asked
        // about the first aim but not about the shake at 3.0. The follow gap and the active camera
        // are judged for runs of any length.
        if (seconds >= 1.6 && k->aims == 0) return "the aiming key was not seen";
        if (seconds >= 3.5 && k->nearestAimingPose > 0.05f) return "the view never reached the aiming pose";
        if (seconds >= 3.2 && k->maxShakeAmount < 0.5f) return "the camera never shook";
        if (seconds >= 8.0 && k->rig->RemainingShakeTime() > 0) return "the shake did not end";
        if (seconds >= 8.6 && (k->collects < 2 || k->shakes < 2)) return "not every key press was seen";
        Engine::Log::Info("thirdperson: {} aims, {} shakes (up to {:.2f}), {} returns to collecting; the rig kept within "
                          "{:.2f} m of the hero",
                          k->aims, k->shakes, k->maxShakeAmount, k->collects, k->worstFollowGap);
        return {};
    };
}

}  // namespace Lodgecraft::App::Samples
