#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"
#include "platform/render/ParticleSystem.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Stands for a window: particles move every frame only while something draws the scene.
struct Viewer final : SceneSystem {
    bool drawing = true;
    bool DrawsScene() const override { return drawing; }
};

// A scene with a window on it, as the behaviour below is seen.
struct DrawnScene : Scene {
    Viewer& viewer = AddSystem<Viewer>();
};

// A system with constant values, so counts and positions are exact.
ParticleSystem& MakeSystem(Scene& scene, const char* name = "FX", std::uint32_t seed = 42) {
    auto build = scene.Build();
    GameObject& go = scene.CreateGameObject(name);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.emissionRate = 10;
    ps.startLifetime = 1;
    ps.startSpeed = 1;
    ps.startSize = 0.5f;
    ps.shape = EmitterShape::Point;
    ps.shapeAngle = 0;  // straight up
    ps.randomSeed = seed;
    return ps;
}

void StepFrames(Scene& scene, int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(kFrame);
}

}  // namespace

TEST(ParticleSystem, NothingIsEmittedUntilPlayedAndNothingRunsWithoutTime) {
    DrawnScene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.Stop();
    StepFrames(scene, 30);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
    ps.Play();
    scene.GetTime().SetTimeScale(0);
    StepFrames(scene, 30);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsPlaying());
}

TEST(ParticleSystem, EmitsAtItsRateAndFiresBurstsOncePerCycle) {
    DrawnScene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.startLifetime = 10;
    ps.duration = 1;
    ps.bursts = {{0, 5}, {0.5f, 3}};
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps.Play();
    StepFrames(scene, 1);
    EXPECT_EQ(ps.ParticleCount(), 5);  // the burst at 0; the rate has not added a whole one yet
    StepFrames(scene, 59);
    // One second: 10 by rate (give or take the rounding of the last frame) and both bursts.
    EXPECT_NEAR(ps.ParticleCount(), 18, 1);
    StepFrames(scene, 60);
    EXPECT_NEAR(ps.ParticleCount(), 36, 1);
}

TEST(ParticleSystem, ParticlesMoveWithTheirSpeedAndDieAtTheEndOfTheirLife) {
    DrawnScene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.emissionRate = 0;
    ps.Emit(1);
    ASSERT_EQ(ps.ParticleCount(), 1);
    StepFrames(scene, 30);
    const Particle& p = ps.Particles()[0];
    EXPECT_NEAR(p.position.y, 0.5f, 1e-3f);
    EXPECT_NEAR(p.age, 0.5f, 1e-3f);
    EXPECT_NEAR(ps.CurrentColor(p).a, 0.5f, 1e-3f);  // fading to 0 at the end of life
    StepFrames(scene, 31);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST(ParticleSystem, GravityAndDragBendTheFlight) {
    DrawnScene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.emissionRate = 0;
    ps.gravityModifier = 1;
    ps.Emit(1);
    StepFrames(scene, 6);  // 0.1 s
    EXPECT_NEAR(ps.Particles()[0].velocity.y, 1.0f - 0.981f, 1e-3f);
    ps.Clear();
    ps.gravityModifier = 0;
    ps.drag = 2;
    ps.Emit(1);
    StepFrames(scene, 6);
    EXPECT_LT(ps.Particles()[0].velocity.y, 0.9f);
    EXPECT_GT(ps.Particles()[0].velocity.y, 0.7f);
}

TEST(ParticleSystem, StopEndsEmissionButLetsParticlesLiveOutUnlessCleared) {
    DrawnScene scene;
    ParticleSystem& ps = MakeSystem(scene);
    StepFrames(scene, 30);
    const int alive = ps.ParticleCount();
    ASSERT_GT(alive, 0);
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsAlive());
    StepFrames(scene, 1);
    EXPECT_LE(ps.ParticleCount(), alive);
    StepFrames(scene, 61);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
    ps.Play();
    StepFrames(scene, 30);
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST(ParticleSystem, AOneShotEffectStopsPlayingWhenItsLastParticleDies) {
    DrawnScene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.loop = false;
    ps.duration = 0.5f;
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps.Play();
    StepFrames(scene, 31);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsEmitting());
    const int count = ps.ParticleCount();
    EXPECT_NEAR(count, 5, 1);
    StepFrames(scene, 60);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    StepFrames(scene, 30);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST(ParticleSystem, StartDelayHoldsTheFirstEmission) {
    DrawnScene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.startDelay = 0.5f;
    ps.bursts = {{0, 4}};
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps.Play();
    StepFrames(scene, 29);
    EXPECT_EQ(ps.ParticleCount(), 0);
    StepFrames(scene, 2);
    EXPECT_EQ(ps.ParticleCount(), 4);
}

TEST(ParticleSystem, NeverHoldsMoreThanItsMaximum) {
    DrawnScene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.maxParticles = 7;
    ps.emissionRate = 1000;
    StepFrames(scene, 20);
    EXPECT_EQ(ps.ParticleCount(), 7);
    ps.Emit(100);
    EXPECT_EQ(ps.ParticleCount(), 7);
    ps.maxParticles = -1;
    ps.Clear();
    ps.Emit(3);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST(ParticleSystem, LocalParticlesFollowTheEmitterAndWorldParticlesStayBehind) {
    DrawnScene scene;
    ParticleSystem& local = MakeSystem(scene, "Local");
    ParticleSystem& world = MakeSystem(scene, "World");
    world.simulationSpace = SimulationSpace::World;
    for (ParticleSystem* ps : {&local, &world}) {
        ps->emissionRate = 0;
        ps->startSpeed = 0;
        ps->Emit(1);
        ps->transform().SetPosition({5, 0, 0});
    }
    EXPECT_NEAR(local.WorldPosition(local.Particles()[0]).x, 5.0f, 1e-5f);
    EXPECT_NEAR(world.WorldPosition(world.Particles()[0]).x, 0.0f, 1e-5f);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameEffect) {
    auto sample = [](std::uint32_t seed) {
        DrawnScene scene;
        ParticleSystem& ps = MakeSystem(scene, "FX", seed);
        ps.shape = EmitterShape::Sphere;
        ps.startSpeed = {0.5f, 2};
        ps.startSize = {0.1f, 0.4f};
        StepFrames(scene, 20);
        std::vector<float> values;
        for (const Particle& p : ps.Particles()) values.insert(values.end(), {p.position.x, p.position.y, p.position.z, p.size});
        return values;
    };
    EXPECT_EQ(sample(9), sample(9));
    EXPECT_NE(sample(9), sample(10));
}

TEST(ParticleSystem, ANewSeedTakesEffectAtTheNextPlay) {
    DrawnScene scene;
    ParticleSystem& a = MakeSystem(scene, "A", 1);
    ParticleSystem& b = MakeSystem(scene, "B", 2);
    for (ParticleSystem* ps : {&a, &b}) {
        ps->shape = EmitterShape::Sphere;
        ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    }
    b.randomSeed = 1;
    a.Play();
    b.Play();
    StepFrames(scene, 10);
    ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
    ASSERT_GT(a.ParticleCount(), 0);
    EXPECT_EQ(a.Particles()[0].position, b.Particles()[0].position);
}

TEST(ParticleSystem, DeactivationClearsAndReactivationPlaysAgain) {
    DrawnScene scene;
    ParticleSystem& ps = MakeSystem(scene);
    StepFrames(scene, 20);
    ASSERT_GT(ps.ParticleCount(), 0);
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.IsPlaying());
}

TEST(ParticleSystem, PlayAndStopReachChildSystemsUnlessAskedNotTo) {
    DrawnScene scene;
    ParticleSystem& parent = MakeSystem(scene, "Parent");
    ParticleSystem* child = nullptr;
    {
        auto build = scene.Build();
        GameObject& go = scene.CreateGameObject("Child", &parent.transform());
        child = &go.AddComponent<ParticleSystem>();
        child->playOnAwake = false;
    }
    EXPECT_FALSE(child->IsPlaying());
    parent.Play(false);
    EXPECT_FALSE(child->IsPlaying());
    parent.Stop();
    parent.Play();
    EXPECT_TRUE(child->IsPlaying());
    parent.Stop();
    EXPECT_FALSE(child->IsPlaying());
}

// A stopped system with nothing left leaves the frame passes; Play and Emit bring it back, and it
// then runs as one that never left.
TEST(ParticleSystem, AStoppedSystemSleepsUntilPlayOrEmitAndThenRunsAsBefore) {
    DrawnScene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    StepFrames(scene, 30);
    ps.Emit(3);
    StepFrames(scene, 30);  // half their life, at one metre a second straight up
    ASSERT_EQ(ps.ParticleCount(), 3);
    EXPECT_NEAR(ps.WorldPosition(ps.Particles()[0]).y, 0.5f, 1e-3f);
    StepFrames(scene, 40);
    EXPECT_EQ(ps.ParticleCount(), 0);
    StepFrames(scene, 30);
    ps.Play();
    StepFrames(scene, 60);
    EXPECT_NEAR(ps.ParticleCount(), 10, 1);
    EXPECT_TRUE(ps.IsEmitting());
}

TEST(ParticleSystem, UndrawnFramesMoveInCoarseStepsKeepingTheRateAndBurstsAndTheFirstDrawnFrameCatchesUp) {
    DrawnScene scene;
    scene.viewer.drawing = false;
    ParticleSystem& ps = MakeSystem(scene);
    ps.startLifetime = 10;
    ps.duration = 1;
    ps.loop = false;
    ps.bursts = {{0, 5}, {0.5f, 3}};
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps.Play();
    StepFrames(scene, 3);
    EXPECT_EQ(ps.ParticleCount(), 0);  // not a tenth of a second yet
    StepFrames(scene, 57);
    // The cycle's rate and both bursts, as when drawn (give or take the step's rounding).
    EXPECT_NEAR(ps.ParticleCount(), 18, 1);
    StepFrames(scene, 7);
    EXPECT_FALSE(ps.IsEmitting());  // the one cycle ended within a step of its end
    const int count = ps.ParticleCount();
    EXPECT_NEAR(count, 18, 1);

    // Drawn again: the time not yet simulated is taken in the first drawn frame.
    StepFrames(scene, 3);
    scene.viewer.drawing = true;
    StepFrames(scene, 1);
    ASSERT_EQ(ps.ParticleCount(), count);
    // The burst at 0 was made at the end of the first step (a tenth of a second), and no time is lost since.
    const Particle& first = ps.Particles()[0];
    EXPECT_NEAR(first.age, 71 * kFrame - 0.1, kFrame + 1e-4);
    EXPECT_NEAR(first.position.y, first.age, 1e-3);  // speed 1, straight up
}
