#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/Scene.h"
#include "utils/CommonCoroutine.h"

// Counts heap allocations so that the per-frame cost of running routines shows as a counter.
namespace {
std::atomic<long> g_Allocations{0};
}
// Not inlined: g++ would otherwise see malloc and free meet through new and delete and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Host : public Engine::Component {};

// Frames of a scene running many LerpFactor routines (each lasts far longer than the benchmark).
void BM_LerpFactorFrame(benchmark::State& state) {
    Engine::Scene scene;
    Host& host = scene.CreateGameObject("host").AddComponent<Host>();
    float sink = 0;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        host.StartRoutine(Quillon::CommonCoroutine::LerpFactor(1e9f, [&sink](float f) { sink += f; }));
    }
    scene.Step(1.0 / 60);
    const long before = g_Allocations.load();
    for (auto _ : state) scene.Step(1.0 / 60);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_LerpFactorFrame)->Arg(0)->Arg(100)->Arg(1000);

// Creating, starting and finishing one Delay that ends in its first frame.
void BM_DelayStartToEnd(benchmark::State& state) {
    Engine::Scene scene;
    Host& host = scene.CreateGameObject("host").AddComponent<Host>();
    int fired = 0;
    for (auto _ : state) {
        host.StartRoutine(Quillon::CommonCoroutine::Delay(0.0f, false, [&fired] { ++fired; }));
        scene.Step(1.0 / 60);
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_DelayStartToEnd);

}  // namespace
