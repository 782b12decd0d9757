// The in-process phases of a headless start-up of the shipped hotel: reading the content, the host
// and its systems, building the level with its navigation mesh baked afresh or read from the
// baked-mesh cache, the first frame and the teardown. (Dynamic linking comes before main: measure
// it with `LD_DEBUG=statistics build/bin/lodgecraft --headless --frames 1 --save :memory:`.)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/store/MemoryStore.h"

namespace {

using Lodgecraft::App::GameHost;
using Lodgecraft::Content::ContentAssets;

GameHost::LevelList Levels() {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);  // the services' notes, once per host
    return ContentAssets::LoadLevels(Lodgecraft::App::AssetsDir(), "", 1);
}

// A cache folder of the bench's own, removed at the end.
struct CacheFolder {
    std::filesystem::path path;
    CacheFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lc-startup-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
        Engine::NavMeshBuilder::SetCacheFolder(path);
    }
    ~CacheFolder() {
        Engine::NavMeshBuilder::SetCacheFolder({});
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

void BM_LoadContent(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Levels());
}
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond);

void BM_HostWithItsSystems(benchmark::State& state) {
    const GameHost::LevelList levels = Levels();
    for (auto _ : state) {
        Engine::MemoryStore store;
        GameHost host(store, levels, 1);
        benchmark::DoNotOptimize(&host);
    }
}
BENCHMARK(BM_HostWithItsSystems)->Unit(benchmark::kMillisecond);

// Arg 0: every load bakes the mesh; 1: it is read from the cache (filled before the timing).
void BM_LoadShippedHotel(benchmark::State& state) {
    const GameHost::LevelList levels = Levels();
    std::unique_ptr<CacheFolder> cache;
    if (state.range(0) == 1) {
        cache = std::make_unique<CacheFolder>();
        Engine::MemoryStore store;
        GameHost warm(store, levels, 1);
        if (!warm.Load()) state.SkipWithError("the hotel level did not load");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<Engine::MemoryStore>();
        auto host = std::make_unique<GameHost>(*store, levels, 1);
        state.ResumeTiming();
        if (!host->Load()) {
            state.SkipWithError("the hotel level did not load");
            break;
        }
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadShippedHotel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first frame and the teardown of a loaded hotel.
void BM_FirstFrameAndTeardown(benchmark::State& state) {
    const GameHost::LevelList levels = Levels();
    CacheFolder cache;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<Engine::MemoryStore>();
        auto host = std::make_unique<GameHost>(*store, levels, 1);
        if (!host->Load()) {
            state.SkipWithError("the hotel level did not load");
            break;
        }
        state.ResumeTiming();
        host->Step();
        host.reset();
    }
}
BENCHMARK(BM_FirstFrameAndTeardown)->Unit(benchmark::kMillisecond);

}  // namespace
