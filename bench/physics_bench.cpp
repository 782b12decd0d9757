// One physics step of a level-sized world: 1000 static boxes, 200 trigger spots and 50 capsules
// moving through them, as kinematic movers (the characters) or as dynamic bodies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace Engine;

namespace {

// Counts the notifications it receives, so that dispatch is part of what is measured.
class Listener : public Component {
public:
    long count = 0;
    bool WantsFrameCalls() const override { return false; }
    void OnTriggerEnter(Collider&) override { ++count; }
    void OnTriggerStay(Collider&) override { ++count; }
    void OnTriggerExit(Collider&) override { ++count; }
    void OnCollisionEnter(const Collision&) override { ++count; }
    void OnCollisionStay(const Collision&) override { ++count; }
    void OnCollisionExit(const Collision&) override { ++count; }
};

// movers and centres run in parallel: centres[i] is the middle of the circle that movers[i] runs.
// The pointers refer to objects made in scene, so they must not be used after it is gone.
struct Level {
    Scene scene;
    PhysicsWorld* world = nullptr;
    std::vector<Rigidbody*> movers;
    std::vector<glm::vec3> centres;
};

void BuildLevel(Level& level, bool dynamicMovers) {
    Scene& scene = level.scene;
    level.world = &scene.AddSystem<PhysicsWorld>();
    Random& random = scene.GetRandom();
    auto& floor = scene.CreateGameObject("Floor");
    // Half the 1 m thickness below zero puts the top at y = 0. The floor spans -10 to 90 in x and
    // z, which holds the whole grid and every circle.
    floor.transform().SetPosition(glm::vec3(40, -0.5f, 40));
    floor.AddComponent<BoxCollider>().SetSize(glm::vec3(100, 1, 100));
    for (int i = 0; i < 999; ++i) {  // with the floor, 1000 static boxes
        auto& go = scene.CreateGameObject("Box");
        // Rows of 32 at 2.5 m spacing: i = 33 lands at x 2.5, z 2.5, and the last box, 998, at x
        // 15, z 77.5. The 0.8 m boxes leave gaps of 1.7 m for the capsules to pass through.
        go.transform().SetPosition(glm::vec3((i % 32) * 2.5f, 0.5f, (i / 32) * 2.5f));
        go.AddComponent<BoxCollider>().SetSize(glm::vec3(0.8f, 1, 0.8f));
    }
    for (int i = 0; i < 200; ++i) {
        auto& go = scene.CreateGameObject("Spot");
        go.transform().SetPosition(glm::vec3(random.Range(0.0f, 78.0f), 0.1f, random.Range(0.0f, 78.0f)));
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize(glm::vec3(1.5f, 0.2f, 1.5f));
        box.SetIsTrigger(true);
        go.AddComponent<Listener>();
    }
    for (int i = 0; i < 50; ++i) {
        auto& go = scene.CreateGameObject("Capsule");
        // With a circle radius of 3 m, centres from 5 to 75 keep the paths between 2 and 78.
        const glm::vec3 centre(random.Range(5.0f, 75.0f), 0, random.Range(5.0f, 75.0f));
        go.transform().SetPosition(centre + glm::vec3(3, 1.0f, 0));
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.SetIsKinematic(!dynamicMovers);
        rb.SetUseGravity(dynamicMovers);
        // Keeps dynamic capsules upright when they run into boxes.
        rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
        go.AddComponent<Listener>();
        level.movers.push_back(&rb);
        level.centres.push_back(centre);
    }
    // Takes one step here so that the work of the first step stays out of the timed loop.
    scene.Step(0.02);
}

// Each capsule runs a circle of 3 m around its centre at 4 m/s.
void Move(Level& level, int step) {
    const float dt = 0.02f;
    for (std::size_t i = 0; i < level.movers.size(); ++i) {
        // Angular speed is speed over radius, 4/3 rad/s, so a step of 0.02 s turns about 0.027
        // rad, or 0.08 m of arc. Adding i gives each mover its own phase.
        const float angle = (4.0f / 3.0f) * dt * static_cast<float>(step) + static_cast<float>(i);
        Rigidbody& rb = *level.movers[i];
        if (rb.IsKinematic()) {
            rb.MovePosition(level.centres[i] + glm::vec3(3 * std::cos(angle), 1.0f, 3 * std::sin(angle)));
        } else {
            // This is the time derivative of the circle used above: 3 m times 4/3 rad/s gives the
            // factor 4. The vertical speed is kept so that gravity still acts. Only velocity is
            // set, so a body pushed off its circle is not pulled back.
            const glm::vec3 v(-4 * std::sin(angle), rb.Velocity().y, 4 * std::cos(angle));
            rb.SetVelocity(v);
        }
    }
}

// Calls the physics system directly instead of scene.Step, so other scene work is not timed; Move
// is. The counters describe the world after the last step.
void Step(benchmark::State& state, bool dynamicMovers) {
    Level level;
    BuildLevel(level, dynamicMovers);
    int step = 0;
    for (auto _ : state) {
        Move(level, ++step);
        level.world->OnPhysicsStep(level.scene);
    }
    state.counters["contacts"] = static_cast<double>(level.world->ContactCount());
    state.counters["colliders"] = static_cast<double>(level.world->ColliderCount());
}

void BM_PhysicsStepKinematicMovers(benchmark::State& state) { Step(state, false); }
void BM_PhysicsStepDynamicMovers(benchmark::State& state) { Step(state, true); }

void BM_RaycastDown(benchmark::State& state) {
    Level level;
    BuildLevel(level, false);
    Random& random = level.scene.GetRandom();
    for (auto _ : state) {
        // Starts 5 m up, above the 1 m boxes and always over the floor. Drawing the random point
        // is part of the measured time.
        const glm::vec3 from(random.Range(0.0f, 78.0f), 5, random.Range(0.0f, 78.0f));
        benchmark::DoNotOptimize(level.world->Raycast(from, glm::vec3(0, -1, 0)));
    }
}

void BM_SphereCastGroundProbe(benchmark::State& state) {
    Level level;
    BuildLevel(level, false);
    std::size_t i = 0;
    for (auto _ : state) {
        // Movers stand at y = 1, so this is floor level. The 0.2 m sphere starts with its
        // underside at 0.1 and may travel 0.2 down, enough to reach the floor at 0.
        const glm::vec3 feet = level.movers[i++ % level.movers.size()]->Position() - glm::vec3(0, 1, 0);
        benchmark::DoNotOptimize(level.world->SphereCast(feet + glm::vec3(0, 0.3f, 0), 0.2f, glm::vec3(0, -1, 0), 0.2f));
    }
}

}  // namespace

BENCHMARK(BM_PhysicsStepKinematicMovers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepDynamicMovers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastDown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SphereCastGroundProbe)->Unit(benchmark::kMicrosecond);
