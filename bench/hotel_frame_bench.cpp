// One frame of the whole hotel, headless: every room and zone bought, four staff at work with
// their capability raised, the player's capability raised, guests queueing and money moving, the
// autoplay driver playing. Reports the median frame step and the heap allocations per frame once
// the hotel has warmed up (the driver's own work is left out of both).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <string>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "BenchParties.h"
#include "GeneratedHotel.h"
#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/MoneyLedger.h"
#include "app/Options.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "framework/StateGameController.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "content/LevelLoader.h"
#include "hotel/CheckInReception.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/MemoryStore.h"

namespace {
std::atomic<long> g_Allocations{0};

// LC_BENCH_ALLOC_SITES=1 lists where the measured frames allocate: each allocation's call stack is
// kept in a fixed table (no allocation of its own) and the busiest stacks are printed at the end,
// with how many of their allocations fell in frames that made no object (no group arrived).
struct AllocSite {
    void* frames[24];
    int depth;
    long count;
    long quiet;  // in frames that made no object
};
constexpr int kSiteCapacity = 4096;
AllocSite g_Sites[kSiteCapacity];
int g_SiteCount = 0;
int g_FrameSites[1 << 14];  // the sites of this frame's allocations
int g_FrameSiteCount = 0;
bool g_TraceSites = false;
thread_local bool t_InTrace = false;

[[gnu::noinline]] void RecordSite() {
    t_InTrace = true;
    AllocSite site{};
    site.depth = backtrace(site.frames, 24);
    int i = 0;
    for (; i < g_SiteCount; ++i) {
        if (g_Sites[i].depth == site.depth && std::memcmp(g_Sites[i].frames, site.frames, sizeof(void*) * static_cast<std::size_t>(site.depth)) == 0) break;
    }
    if (i == g_SiteCount && g_SiteCount < kSiteCapacity) g_Sites[g_SiteCount++] = site;
    if (i < g_SiteCount) {
        ++g_Sites[i].count;
        if (g_FrameSiteCount < static_cast<int>(std::size(g_FrameSites))) g_FrameSites[g_FrameSiteCount++] = i;
    }
    t_InTrace = false;
}

void EndTracedFrame(bool madeObjects) {
    if (!madeObjects) {
        for (int k = 0; k < g_FrameSiteCount; ++k) ++g_Sites[g_FrameSites[k]].quiet;
    }
    g_FrameSiteCount = 0;
}

void PrintSites(double frames) {
    // Steady frames first: allocations in frames that made no object are the ones to remove.
    std::sort(g_Sites, g_Sites + g_SiteCount, [](const AllocSite& a, const AllocSite& b) {
        return a.quiet != b.quiet ? a.quiet > b.quiet : a.count > b.count;
    });
    for (int i = 0; i < std::min(g_SiteCount, 200); ++i) {
        std::printf("--- %.3f allocations per frame (%.3f in frames that made no object; %ld and %ld in all)\n",
                    static_cast<double>(g_Sites[i].count) / frames, static_cast<double>(g_Sites[i].quiet) / frames, g_Sites[i].count,
                    g_Sites[i].quiet);
        char** names = backtrace_symbols(g_Sites[i].frames, g_Sites[i].depth);
        for (int f = 2; f < g_Sites[i].depth && names; ++f) {
            std::string line = names[f];
            const auto open = line.find('('), plus = line.find('+', open);
            if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
                int status = 0;
                char* plain = abi::__cxa_demangle(line.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status);
                if (status == 0 && plain) line = plain;
                std::free(plain);
            }
            std::printf("    %.200s\n", line.c_str());
        }
        std::free(names);
    }
}
}  // namespace
// Not inlined: g++ would otherwise see malloc and free meet through new and delete and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_TraceSites && !t_InTrace) RecordSite();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Lodgecraft::Content::ContentAssets;
using Lodgecraft::Content::GameValues;

// A save with the whole hotel bought, past the introduction, staff hired and capabilities raised.
void FullHotelSave(Engine::MemoryStore& store, const ContentAssets& assets, bool staff = true) {
    GameValues v(store, assets.values);
    v.firstZone->Set(true);
    v.firstRoom->Set(true);
    v.upgradeDesk->Set(true);
    for (const auto& flag : v.hiredStaff) flag->Set(staff);
    v.playerCapability->Set(4);
    v.playerCapabilityLevel->Set(3);
    v.staffCapability->Set(4);
    v.staffCapabilityLevel->Set(3);
    v.money->Set(500);
    for (const auto& room : assets.level.rooms) store.SetInt(room.slotSaveName, 0);
    for (const auto& zone : assets.level.zones) {
        if (!zone.open) store.SetInt(zone.slot.saveName, 0);
    }
    store.Commit();
}

int QueueFilled(const Lodgecraft::Content::HotelLevelController& level) {
    int n = 0;
    if (const auto* desk = level.desk.Get()) {
        for (const auto& g : desk->waitingGuests) n += g ? 1 : 0;
    }
    return n;
}

// The measured frame, not inlined so that a profiler can be pointed at it alone:
//   valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*' build/bin/bench_hotel_frame
[[gnu::noinline]] void MeasuredFrame(Lodgecraft::App::GameHost& host) { host.Step(); }

void BM_FullHotelFrame(benchmark::State& state) {
    auto assets = std::make_shared<const ContentAssets>(ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
    Engine::MemoryStore store;
    FullHotelSave(store, *assets);
    Lodgecraft::App::GameHost host(store, assets, 1);
    if (!host.Load()) {
        state.SkipWithError("the hotel level did not load");
        return;
    }
    auto& level = *host.Level();
    Lodgecraft::App::AutoplayDriver driver(level, host.Input());
    // Warm up: the staff come in, the rooms fill, the queue forms, piles are collected.
    for (int i = 0; i < 120 * 60; ++i) {
        driver.Update();
        host.Step();
    }
    const int queueAtStart = QueueFilled(level);
    const auto queuePlaces = level.desk ? static_cast<int>(level.desk->waitingGuests.size()) : 0;

    std::vector<double> times;
    times.reserve(1 << 20);
    const char* traceEnv = std::getenv("LC_BENCH_ALLOC_SITES");
    const bool traceSites = traceEnv && *traceEnv && *traceEnv != '0';
    if (traceSites) {
        void* warm[2];
        backtrace(warm, 2);  // the first call loads the unwinder, which allocates
    }
    long allocations = 0;
    long framesWithAllocation = 0;
    long framesAllocatingWithoutCreating = 0;  // no object made in the frame
    long framesWithMoneyFlying = 0;
    long queueSum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        driver.Update();
        const long before = g_Allocations.load(std::memory_order_relaxed);
        const auto createdBefore = host.GetScene().ObjectsCreated();
        g_TraceSites = traceSites;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        MeasuredFrame(host);
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        g_TraceSites = false;
        const long made = g_Allocations.load(std::memory_order_relaxed) - before;
        allocations += made;
        framesWithAllocation += made > 0 ? 1 : 0;
        const bool madeObjects = host.GetScene().ObjectsCreated() != createdBefore;
        framesAllocatingWithoutCreating += made > 0 && !madeObjects ? 1 : 0;
        if (traceSites) EndTracedFrame(madeObjects);
        if (times.size() < times.capacity()) times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        framesWithMoneyFlying += Lodgecraft::App::MoneyLedger::MoneyInFlight(level) > 0 ? 1 : 0;
        queueSum += QueueFilled(level);
        state.ResumeTiming();
    }
    const auto frames = static_cast<double>(state.iterations());
    if (traceSites) PrintSites(frames);
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times.empty() ? 0.0 : times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p95_us"] = at(0.95);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = at(1.0);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["frames_alloc%"] = 100.0 * static_cast<double>(framesWithAllocation) / frames;
    state.counters["alloc_no_spawn%"] = 100.0 * static_cast<double>(framesAllocatingWithoutCreating) / frames;
    state.counters["money_flying%"] = 100.0 * static_cast<double>(framesWithMoneyFlying) / frames;
    state.counters["queue_avg"] = static_cast<double>(queueSum) / frames;
    state.counters["queue_start"] = queueAtStart;
    state.counters["queue_places"] = queuePlaces;
}
// A fixed number of frames: 100 s of game time after two minutes of warm-up.
BENCHMARK(BM_FullHotelFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The shipped game as a player starts it: a fresh save, the introduction, the hotels in order, the
// autoplay driver playing for LC_BENCH_GAME_MINUTES game minutes (20 by default). Counts the frames
// that allocate though no object was made in them, over the whole run (nothing is skipped as
// warm-up: a level's first minutes count). LC_BENCH_ALLOC_SITES=1 lists the sites as above.
void BM_AutoplayGameAllocations(benchmark::State& state) {
    const char* minutesEnv = std::getenv("LC_BENCH_GAME_MINUTES");
    const double minutes = minutesEnv && std::atof(minutesEnv) > 0 ? std::atof(minutesEnv) : 20.0;
    const auto levels = Lodgecraft::Content::ContentAssets::LoadLevels(Lodgecraft::App::AssetsDir(), "", 1);
    const char* traceEnv = std::getenv("LC_BENCH_ALLOC_SITES");
    const bool traceSites = traceEnv && *traceEnv && *traceEnv != '0';
    if (traceSites) {
        void* warm[2];
        backtrace(warm, 2);
    }
    for (auto _ : state) {
        Engine::MemoryStore store;
        Lodgecraft::App::GameHost host(store, levels, 1);
        if (!host.Load()) {
            state.SkipWithError("the hotel level did not load");
            return;
        }
        std::optional<Lodgecraft::App::AutoplayDriver> driver;
        Lodgecraft::Content::HotelLevelController* current = nullptr;
        Lodgecraft::App::PanelTapper tapper(host.Input());
        host.OnLevelLeaving([&](Lodgecraft::Content::HotelLevelController&, const Lodgecraft::App::GameHost::LeftLevel&) {
            driver.reset();
            current = nullptr;
        });
        const auto frames = static_cast<long>(minutes * 60.0 / Lodgecraft::App::GameHost::kFrameTime + 0.5);
        long allocations = 0, quietAllocations = 0, quietFrames = 0, quietAllocating = 0;
        for (long i = 0; i < frames; ++i) {
            if (auto* level = host.Level(); level && level != current) {
                current = level;
                driver.emplace(*level, host.Input());
            }
            if (current) {
                if (host.GameController()->CurrentState() == Quillon::StateGameController::State::GameEnded) tapper.Update(host.GameState());
                else if (driver) driver->Update();
            }
            const long before = g_Allocations.load(std::memory_order_relaxed);
            const auto createdBefore = host.GetScene().ObjectsCreated();
            g_TraceSites = traceSites;
            host.Step();
            g_TraceSites = false;
            const long made = g_Allocations.load(std::memory_order_relaxed) - before;
            const bool madeObjects = host.GetScene().ObjectsCreated() != createdBefore;
            allocations += made;
            if (!madeObjects) {
                ++quietFrames;
                quietAllocations += made;
                quietAllocating += made > 0 ? 1 : 0;
            }
            if (traceSites) EndTracedFrame(madeObjects);
        }
        if (traceSites) PrintSites(static_cast<double>(frames));
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
        state.counters["alloc_no_spawn%"] = 100.0 * static_cast<double>(quietAllocating) / static_cast<double>(frames);
        state.counters["no_spawn_frames_allocating"] = static_cast<double>(quietAllocating);
        state.counters["no_spawn_allocs"] = static_cast<double>(quietAllocations);
        state.counters["level"] = host.LevelIndex() + 1;
    }
}
BENCHMARK(BM_AutoplayGameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The shipped assets with the shipped level (rooms == 0) or a generated one of that many rooms.
std::shared_ptr<const ContentAssets> HotelAssets(int rooms) {
    auto assets = std::make_shared<ContentAssets>(ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
    if (rooms > 0) assets->level = Lodgecraft::Content::LevelLoader::LoadText(LcBench::GeneratedHotelJson(rooms), "generated hotel");
    return assets;
}

struct FrameTimes {
    std::vector<double> times;
    double At(double q) {
        if (times.empty()) return 0;
        std::sort(times.begin(), times.end());
        return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
    }
};

int WalkingAgents(Engine::Scene& scene) {
    int n = 0;
    for (const Engine::NavMeshAgent* agent : scene.FindObjectsOfType<Engine::NavMeshAgent>()) {
        const glm::vec3 v = agent->Velocity();
        n += v.x * v.x + v.z * v.z > 0.01f ? 1 : 0;
    }
    return n;
}

// The whole hotel bought and nobody playing: no staff, the player standing, the queue full. What is
// left is the cost of the hotel's objects that do nothing, and of the few guests waiting in line:
// the shipped hotel (arg 0) against a generated one of 90 rooms with the same guests.
void BM_IdleHotelFrame(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    const auto assets = HotelAssets(rooms);
    Engine::MemoryStore store;
    FullHotelSave(store, *assets, false);
    Lodgecraft::App::GameHost host(store, assets, 1);
    if (!host.Load()) {
        state.SkipWithError("the hotel level did not load");
        return;
    }
    for (int i = 0; i < 60 * 60; ++i) host.Step();  // the queue fills
    FrameTimes t;
    t.times.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        MeasuredFrame(host);
        const auto t1 = std::chrono::steady_clock::now();
        t.times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    auto* nav = host.GetScene().GetSystem<Engine::NavMeshSystem>();
    state.counters["rooms"] = static_cast<double>(assets->level.rooms.size());
    state.counters["objects"] = static_cast<double>(host.GetScene().ObjectCount());
    state.counters["agents"] = nav ? nav->CrowdAgentCount() : 0;
    auto* physics = host.GetScene().GetSystem<Engine::PhysicsWorld>();
    state.counters["colliders"] = physics ? static_cast<double>(physics->ColliderCount()) : 0;
    state.counters["queue"] = QueueFilled(*host.Level());
    state.counters["median_us"] = t.At(0.5);
    state.counters["p99_us"] = t.At(0.99);
}
// LC_BENCH_FRAMES=N measures N frames instead, so that a sampling profiler sees mostly them.
benchmark::IterationCount IdleFrames() {
    const char* n = std::getenv("LC_BENCH_FRAMES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 3000;
}
BENCHMARK(BM_IdleHotelFrame)->Arg(0)->Arg(90)->Iterations(IdleFrames())->Unit(benchmark::kMicrosecond);

// A generated 90-room hotel, all bought, four staff at work and the autoplay driver playing, and
// parties of walkers crossing it from room to room: state.range(0) walking agents of the bench's
// own besides the hotel's characters.
void BM_BusyHotelFrame(benchmark::State& state) {
    const int walkers = static_cast<int>(state.range(0));
    const auto assets = HotelAssets(90);
    Engine::MemoryStore store;
    FullHotelSave(store, *assets);
    Lodgecraft::App::GameHost host(store, assets, 1);
    if (!host.Load()) {
        state.SkipWithError("the hotel level did not load");
        return;
    }
    Engine::Scene& scene = host.GetScene();
    // LC_BENCH_CROWD_STEP=exact|detour steps the crowd as Detour does, for comparing.
    if (const char* step = std::getenv("LC_BENCH_CROWD_STEP"); step && scene.GetSystem<Engine::NavMeshSystem>()) {
        if (std::strcmp(step, "exact") == 0) scene.GetSystem<Engine::NavMeshSystem>()->SetCrowdStep(Engine::NavCrowdStep::Exact);
        if (std::strcmp(step, "detour") == 0) scene.GetSystem<Engine::NavMeshSystem>()->SetCrowdStep(Engine::NavCrowdStep::Detour);
    }
    // Before every room's door, and the lobby.
    std::vector<glm::vec3> spots;
    for (const auto& room : assets->level.rooms) {
        const float a = glm::radians(room.rotation);
        const glm::vec2 p = room.position + glm::vec2(std::sin(a) * -4.5f, std::cos(a) * -4.5f);
        spots.push_back({p.x, 0, p.y});
    }
    for (float x = -12; x <= 12; x += 6) spots.push_back({x, 0, -3});
    LcBench::Parties parties(scene, spots, walkers, 5);
    host.Step();
    parties.Start();
    auto& level = *host.Level();
    Lodgecraft::App::AutoplayDriver driver(level, host.Input());
    for (int i = 0; i < 30 * 60; ++i) {
        driver.Update();
        parties.PlaceCompanions();
        host.Step();
    }
    FrameTimes t;
    t.times.reserve(1 << 16);
    long walking = 0;
    for (auto _ : state) {
        state.PauseTiming();
        driver.Update();
        parties.PlaceCompanions();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        MeasuredFrame(host);
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        t.times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        walking += WalkingAgents(scene);
        state.ResumeTiming();
    }
    auto* nav = scene.GetSystem<Engine::NavMeshSystem>();
    state.counters["agents"] = nav ? nav->CrowdAgentCount() : 0;
    state.counters["walking_avg"] = static_cast<double>(walking) / static_cast<double>(state.iterations());
    state.counters["median_us"] = t.At(0.5);
    state.counters["p99_us"] = t.At(0.99);
}
BENCHMARK(BM_BusyHotelFrame)->Arg(120)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
