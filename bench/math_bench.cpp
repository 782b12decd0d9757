/*
 * Times four math routines in isolation: curve evaluation, look rotation, smooth damping and an
 * Euler angle round trip. Inputs are set up before each timed loop. Results are accumulated, fed
 * back as the next input or passed to DoNotOptimize, so the compiler cannot drop the work.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Random.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"

namespace {

// A scale animation's curve is read by every animated object every frame.
void BM_CurveEvaluate(benchmark::State& state) {
    Engine::AnimationCurve curve;
    const int keys = static_cast<int>(state.range(0));
    // Spreads the keys evenly over 0 to 1, so at least two are needed: one key would divide by
    // zero.
    for (int i = 0; i < keys; ++i) curve.AddKey({i / float(keys - 1), (i % 2) ? 1.2f : 0.9f, 0.5f, -0.5f});
    float t = 0, sum = 0;
    for (auto _ : state) {
        sum += curve.Evaluate(t);
        t += 0.0137f;
        if (t > 1) t -= 1;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CurveEvaluate)->Arg(2)->Arg(8)->Arg(64);

void BM_LookRotation(benchmark::State& state) {
    Engine::Random random(1);
    glm::vec3 directions[256];
    for (auto& d : directions) d = random.OnUnitSphere();
    std::size_t i = 0;
    // The mask wraps the index and works only because 256 is a power of two.
    for (auto _ : state) benchmark::DoNotOptimize(Engine::Math::LookRotation(directions[i++ & 255]));
}
BENCHMARK(BM_LookRotation);

void BM_SmoothDampVector(benchmark::State& state) {
    glm::vec3 x(0), v(0);
    for (auto _ : state) {
        x = Engine::Math::SmoothDamp(x, glm::vec3(10, 0, 5), v, 0.3f, 1.0f / 60.0f);
        // Restarts the approach near the target of 10, so the loop keeps timing real movement; v
        // carries over.
        if (x.x > 9.99f) x = glm::vec3(0);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_SmoothDampVector);

void BM_EulerRoundTrip(benchmark::State& state) {
    glm::vec3 e(10, 20, 30);
    for (auto _ : state) {
        e = Engine::Math::EulerAngles(Engine::Math::Euler(e));
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_EulerRoundTrip);

}  // namespace
