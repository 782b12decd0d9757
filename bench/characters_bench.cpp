// Costs of the characters layer per frame at the hotel's scale: guest groups following their
// leaders' lines over the navigation mesh, animators with walking clips and footstep events, and
// the camera brain blending between two virtual cameras.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "camera_flow/CamManager.h"
#include "characters/FollowingLineController.h"
#include "characters/MovableNPC.h"
#include "framework/persistent/PPrefInt.h"
#include "platform/anim/Animator.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/NavWalkableBox.h"
#include "platform/store/MemoryStore.h"

namespace {

using namespace Engine;
constexpr double kFrame = 1.0 / 60.0;

// A group as the line sees it: it follows its tracking object once it joins.
class Follower final : public Lodgecraft::MovableNPC {
public:
    // May be null: the update handler then leaves the target where it is.
    Ref<GameObject> trackingObject;
    Quillon::StateMachine::ActionBehaviour trackingBehaviour;
    // Built from trackingBehaviour, so it must stay declared after it: members are initialised in
    // declaration order.
    Quillon::StateMachine::State trackingObjectState{trackingBehaviour};

protected:
    // Enabling the state starts the walk, and each update puts the target on the tracked object.
    // The target is a child of the follower, so without that update it would be carried along by
    // the follower's own movement.
    void DefineStates() override {
        trackingBehaviour.SetOnEnable([this] { FollowTarget(); });
        trackingBehaviour.SetOnUpdate([this] {
            if (GameObject* t = Target(); t && trackingObject) t->transform().SetPosition(trackingObject->transform().Position());
        });
    }
};

using Line = Lodgecraft::BasicFollowingLine<Follower>;

// Walks round a square of side 8 at 4 m/s.
class Walker final : public Component {
public:
    float phase = 0;
    void Update() override {
        // Phase counts laps: 4 m/s round a perimeter of 32 m gives a lap in 8 s.
        phase += scene().GetTime().DeltaTime() * 4.0f / 32.0f;
        // Keeps the fraction of the lap, then splits it into a side and the way along it. Phase
        // 2.3 gives p = 0.3 and s = 1.2, so side 1 at f = 0.2, which is (8, 0, 1.6) from the
        // origin. As p stays below 1, side is at most 3.
        const float p = phase - static_cast<float>(static_cast<int>(phase));
        const float s = p * 4.0f;
        const int side = static_cast<int>(s);
        const float f = s - side;
        // The first corner is repeated at the end so that side + 1 is a valid index on the last
        // side too.
        const glm::vec3 corners[5] = {{0, 0, 0}, {8, 0, 0}, {8, 0, 8}, {0, 0, 8}, {0, 0, 0}};
        const glm::vec3 a = origin + corners[side], b = origin + corners[side + 1];
        transform().SetPositionAndRotation(a + (b - a) * f, Math::LookRotation(b - a));
    }
    glm::vec3 origin{0};
};

// Leaders each lead a line of three groups (60 walking characters for 20 leaders).
void BM_GroupsFollowingLines(benchmark::State& state) {
    const int leaders = static_cast<int>(state.range(0));
    Scene scene;
    auto& nav = scene.AddSystem<NavMeshSystem>();
    auto& floor = scene.CreateGameObject("Floor");
    // Half the box's height below zero, which puts its top at y = 0, where the leaders walk.
    floor.transform().SetPosition({0, -0.25f, 0});
    floor.AddComponent<NavWalkableBox>().size = {60, 0.5f, 60};
    // Baked once the floor is there and before any agent is made.
    nav.Bake(scene);
    MemoryStore store;
    // One preference object shared by all the lines; its 3 matches the number of groups added to
    // each line below.
    auto capability = std::make_shared<Quillon::PPrefInt>(store, "Capability", 3);
    for (int l = 0; l < leaders; ++l) {
        // Five leaders to a row, 10 m apart in x and 12 m in z, so their 8 m squares do not
        // overlap: l = 7 starts at (-5, 0, -13).
        const glm::vec3 origin(-25.0f + 10.0f * (l % 5), 0, -25.0f + 12.0f * (l / 5));
        Line* line = nullptr;
        {
            // The block ends the build guard's life once the line has its capability, so the
            // leader is complete before groups are added. The groups below are built the same way,
            // with their target set before AddGuest.
            auto build = scene.Build();
            auto& leader = scene.CreateGameObject("Leader");
            leader.AddComponent<Walker>().origin = origin;
            leader.transform().SetPosition(origin);
            line = &leader.AddComponent<Line>();
            line->capability = capability;
        }
        for (int g = 0; g < 3; ++g) {
            Follower* follower = nullptr;
            {
                auto build = scene.Build();
                auto& go = scene.CreateGameObject("Group");
                go.transform().SetPosition(origin - glm::vec3(0, 0, 2.0f * (g + 1)));
                go.AddComponent<NavMeshAgent>();
                go.AddComponent<Animator>();
                follower = &go.AddComponent<Follower>();
                follower->target = &scene.CreateGameObject("Marker", &go.transform());
            }
            line->AddGuest(*follower);
        }
    }
    // Two seconds of warm-up, in which each leader walks one full side, so that the groups are
    // under way when timing starts.
    for (int i = 0; i < 120; ++i) scene.Step(kFrame);
    for (auto _ : state) scene.Step(kFrame);
    state.counters["characters"] = leaders * 3;
}
BENCHMARK(BM_GroupsFollowingLines)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// Animators with a walking clip of two footstep events, their blend set every frame.
void BM_AnimatorsWithFootsteps(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene;
    int steps = 0;
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        auto& go = scene.CreateGameObject("Character");
        auto& a = go.AddComponent<Animator>();
        a.defaultPose = "Run";
        // The events lie 0.3 s apart, half the 0.6 s loop, so the steps are evenly spaced across
        // the wrap as well.
        a.AddClip(AnimationClip{"Run", 0.6f, true, {{0.15f, "PlayFootStep1"}, {0.45f, "PlayFootStep2"}}, "MovingBlendKey"});
        auto& owner = go.AddComponent<Component>();
        a.AddEventHandler("PlayFootStep1", owner, [&] { ++steps; });
        a.AddEventHandler("PlayFootStep2", owner, [&] { ++steps; });
        a.historyCapacity = 256;
        animators.push_back(&a);
    }
    scene.Step(kFrame);
    float blend = 0;
    for (auto _ : state) {
        // Climbs by 0.01 a frame to just over 1.5 and drops back to 0.2, so the animators get a
        // changed value every frame.
        blend = blend > 1.5f ? 0.2f : blend + 0.01f;
        for (Animator* a : animators) a->SetFloat("MovingBlendKey", blend);
        scene.Step(kFrame);
    }
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_AnimatorsWithFootsteps)->Arg(100)->Unit(benchmark::kMicrosecond);

// The camera brain on a scene of 2000 other objects, switching cameras every second.
void BM_CameraBrainBlending(benchmark::State& state) {
    Scene scene;
    CameraSystem::Of(scene);
    for (int i = 0; i < 2000; ++i) scene.CreateGameObject("Prop");
    auto& player = scene.CreateGameObject("Player");
    auto& brain = scene.CreateGameObject("Main Camera").AddComponent<CameraBrain>();
    // Half a second of blending against a switch every 60 frames: the timed frames are a mix of
    // blending and settled ones.
    brain.defaultBlendTime = 0.5f;
    auto& a = scene.CreateGameObject("PlayerCam").AddComponent<VirtualCamera>();
    a.follow = &player.transform();
    a.lookAt = &player.transform();
    a.damping = glm::vec3(0.3f);
    auto& b = scene.CreateGameObject("FreeCam").AddComponent<VirtualCamera>();
    b.SetPriority(5);
    int frame = 0;
    for (auto _ : state) {
        // Swings the player 5 m to either side, so the following camera has a moving target to
        // damp towards.
        player.transform().SetPosition({std::sin(frame * 0.01f) * 5.0f, 0, 0});
        // Flips between 5 and 20. The other camera keeps its default priority, which has to lie
        // between the two for the flip to change the live camera.
        if (++frame % 60 == 0) b.SetPriority(b.Priority() == 5 ? 20 : 5);
        scene.Step(kFrame);
    }
    benchmark::DoNotOptimize(brain.Output());
}
BENCHMARK(BM_CameraBrainBlending)->Unit(benchmark::kMicrosecond);

}  // namespace
