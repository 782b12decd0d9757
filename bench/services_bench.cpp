/*
 * Times two ends of the analytics path: a level event passed through a manager to three services
 * over a counting sink, and a single record written by the sink that keeps a file. The first
 * benchmark builds a scene, steps it once and then raises events in the timed loop. The second
 * uses no scene, only a sink in a temporary folder that is removed afterwards.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/Scene.h"
#include "platform/services/AnalyticsClients.h"
#include "platform/services/JsonLinesAnalyticsSink.h"
#include "platform/services/RecordingAnalyticsSink.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/AppsflyerAnalyticsService.h"
#include "services/analytics/FacebookAnalyticsService.h"
#include "services/analytics/FlurryAnalyticsService.h"
#include "services/analytics/LevelAchievedEvent.h"

namespace {

// A sink that keeps nothing, so that the fan-out itself is measured.
struct CountingSink : Engine::AnalyticsSink {
    std::size_t count = 0;
    void Write(const Engine::AnalyticsRecord&) override { ++count; }
};

// One level event through the manager to Facebook, AppsFlyer and Flurry, all started.
void BM_LevelEventFanOut(benchmark::State& state) {
    Engine::Scene scene;
    auto sink = std::make_shared<CountingSink>();
    scene.AddSystem<Engine::AnalyticsClients>(scene.GetTime(), sink, 0.0);
    Quillon::Analytics::AnalyticsManager* manager = nullptr;
    {
        // `build` lives until the closing brace, so the keys, the log level and the manager's list
        // are set before it ends and before the scene first steps.
        auto build = scene.Build();
        auto& object = scene.CreateGameObject("Analytics");
        manager = &object.AddComponent<Quillon::Analytics::AnalyticsManager>();
        auto& facebook = object.AddComponent<Quillon::Analytics::FacebookAnalyticsService>();
        auto& appsflyer = object.AddComponent<Quillon::Analytics::AppsflyerAnalyticsService>();
        appsflyer.DevKey = Engine::Secret("k");
        appsflyer.AppId = Engine::Secret("id");
        auto& flurry = object.AddComponent<Quillon::Analytics::FlurryAnalyticsService>();
        flurry.AndroidApiKey = Engine::Secret("ABCDEFGHIJ0123456789");
        flurry.logLevel = Engine::FlurryLogLevel::Error;
        manager->services = {&facebook, &appsflyer, &flurry};
    }
    // Stepped outside the timed loop, so the cost of the first frame is not counted.
    scene.Step(1.0 / 60);
    int level = 0;
    // The level rises by one per iteration (1, 2, 3), so no two events carry the same number.
    for (auto _ : state) Quillon::Analytics::LevelAchievedEvent::LevelAchieved(manager, ++level);
    benchmark::DoNotOptimize(sink->count);
}
BENCHMARK(BM_LevelEventFanOut);

// One record appended and flushed to its JSON-lines file.
void BM_JsonLinesWrite(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lc-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside `pattern` itself, which afterwards holds the path of the new
    // folder; on failure the benchmark ends before its loop.
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        // The inner scope destroys the sink before its folder is deleted.
        Engine::JsonLinesAnalyticsSink sink(pattern);
        const Engine::AnalyticsRecord record{"facebook", "fb_mobile_level_achieved", {{"fb_level", 3}}, 123.5};
        for (auto _ : state) sink.Write(record);
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_JsonLinesWrite);

}  // namespace
