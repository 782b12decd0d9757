// Navigation costs on a level-sized mesh: a 40 x 60 m hotel floor with a corridor, 14 rooms with
// doorways, furniture and outer walls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchParties.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/nav/NavObstacleBox.h"
#include "platform/nav/NavWalkableBox.h"

namespace {

using namespace Engine;

constexpr float kHalfWidth = 20;   // x
constexpr float kHalfLength = 30;  // z
constexpr float kCorridor = 3;     // corridor half width
constexpr float kRoomLength = 8;
constexpr float kDoor = 1.6f;

void Box(Scene& scene, bool walkable, const glm::vec3& center, const glm::vec3& size) {
    auto& go = scene.CreateGameObject(walkable ? "Floor" : "Wall");
    go.transform().SetPosition(center);
    if (walkable) go.AddComponent<NavWalkableBox>().size = size;
    else go.AddComponent<NavObstacleBox>().size = size;
}

void Wall(Scene& scene, float x0, float z0, float x1, float z1) {
    const float t = 0.2f;
    Box(scene, false, {(x0 + x1) * 0.5f, 1.5f, (z0 + z1) * 0.5f},
        {std::max(std::abs(x1 - x0), t), 3.0f, std::max(std::abs(z1 - z0), t)});
}

// Returns points inside the rooms and the corridor to walk between.
std::vector<glm::vec3> BuildHotel(Scene& scene) {
    std::vector<glm::vec3> spots;
    Box(scene, true, {0, -0.25f, 0}, {kHalfWidth * 2, 0.5f, kHalfLength * 2});
    Wall(scene, -kHalfWidth, -kHalfLength, kHalfWidth, -kHalfLength);
    Wall(scene, -kHalfWidth, kHalfLength, kHalfWidth, kHalfLength);
    Wall(scene, -kHalfWidth, -kHalfLength, -kHalfWidth, kHalfLength);
    Wall(scene, kHalfWidth, -kHalfLength, kHalfWidth, kHalfLength);
    const int rooms = static_cast<int>(kHalfLength * 2 / kRoomLength);  // 7 a side; the rest is lobby
    for (int side = -1; side <= 1; side += 2) {
        const float wallX = side * kCorridor;
        for (int r = 0; r < rooms; ++r) {
            const float z0 = -kHalfLength + r * kRoomLength;
            const float z1 = z0 + kRoomLength;
            const float doorZ = z0 + kRoomLength * 0.5f;
            // Corridor wall with a doorway, then the wall to the next room.
            Wall(scene, wallX, z0, wallX, doorZ - kDoor * 0.5f);
            Wall(scene, wallX, doorZ + kDoor * 0.5f, wallX, z1);
            Wall(scene, wallX, z1, side * kHalfWidth, z1);
            // A bed against the back wall, a table, a wardrobe.
            const float back = side * (kHalfWidth - 1.5f);
            Box(scene, false, {back, 0.3f, doorZ}, {2.2f, 0.6f, 1.8f});
            Box(scene, false, {side * 10.0f, 0.4f, z0 + 2.0f}, {1.2f, 0.8f, 1.2f});
            Box(scene, false, {side * 14.0f, 1.0f, z1 - 0.7f}, {2.0f, 2.0f, 0.6f});
            spots.push_back({side * 7.0f, 0, doorZ + 2.0f});
            spots.push_back({side * 16.0f, 0, z0 + 1.5f});
        }
    }
    for (int i = 0; i < 6; ++i) spots.push_back({0, 0, -kHalfLength + 4 + i * 10.0f});
    return spots;
}

struct Hotel {
    Scene scene;
    NavMeshSystem& nav = scene.AddSystem<NavMeshSystem>();
    std::vector<glm::vec3> spots = BuildHotel(scene);
    NavMeshBakeResult baked = nav.Bake(scene);
};

void BM_NavBakeHotel(benchmark::State& state) {
    Hotel hotel;
    if (!hotel.baked) state.SkipWithError(hotel.baked.error.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(hotel.nav.Bake(hotel.scene).polygons);
    state.counters["polygons"] = hotel.baked.polygons;
    state.counters["tiles"] = hotel.baked.tiles;
}
BENCHMARK(BM_NavBakeHotel)->Unit(benchmark::kMillisecond);

// Room to room through doorways and the corridor, the guide path's query.
void BM_NavPathQuery(benchmark::State& state) {
    Hotel hotel;
    Random random(7);
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
    for (int i = 0; i < 512; ++i) {
        const auto& s = hotel.spots;
        pairs.emplace_back(s[random.Range(0, static_cast<int>(s.size()))], s[random.Range(0, static_cast<int>(s.size()))]);
    }
    NavMeshPath path;
    std::size_t i = 0, corners = 0;
    for (auto _ : state) {
        const auto& p = pairs[i++ & 511];
        if (!hotel.nav.CalculatePath(p.first, p.second, path)) state.SkipWithError("no path");
        corners += path.Corners().size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["corners"] = benchmark::Counter(static_cast<double>(corners) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NavPathQuery);

struct Walkers {
    Hotel hotel;
    std::vector<NavMeshAgent*> agents;
    Random random{11};

    explicit Walkers(int count) {
        for (int i = 0; i < count; ++i) {
            auto& go = hotel.scene.CreateGameObject("Walker");
            go.transform().SetPosition(Spot());
            agents.push_back(&go.AddComponent<NavMeshAgent>());
            agents.back()->SetDestination(Spot());
        }
    }
    glm::vec3 Spot() { return hotel.spots[random.Range(0, static_cast<int>(hotel.spots.size()))]; }
    void Retarget() {
        for (NavMeshAgent* a : agents) {
            if (!a->HasPath()) a->SetDestination(Spot());
        }
    }
};

// One crowd update (steering, avoidance, arrival, transforms) of agents walking room to room.
void BM_NavCrowdUpdate(benchmark::State& state) {
    Walkers walkers(static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i) walkers.hotel.nav.UpdateAgents(1.0f / 60.0f);  // spread them out
    int frame = 0;
    for (auto _ : state) {
        walkers.hotel.nav.UpdateAgents(1.0f / 60.0f);
        if (++frame % 30 == 0) walkers.Retarget();
    }
    int walking = 0;
    for (NavMeshAgent* a : walkers.agents) walking += a->HasPath() && a->IsOnNavMesh() ? 1 : 0;
    state.counters["agents"] = static_cast<double>(walkers.agents.size());
    state.counters["walking"] = walking;
}
BENCHMARK(BM_NavCrowdUpdate)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

// Followers set a destination every physics step: one synchronous replan across the hotel.
void BM_NavSetDestination(benchmark::State& state) {
    Walkers walkers(1);
    NavMeshAgent& agent = *walkers.agents[0];
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(agent.SetDestination(walkers.hotel.spots[i++ % walkers.hotel.spots.size()]));
}
BENCHMARK(BM_NavSetDestination);

// Navigation alone for walking characters: parties of a leader and two companions (the game's
// MovableNPC move and follow routines, a physics step per frame at 50 Hz) crossing the hotel from
// room to room, state.range(0) characters in all. The whole frame: routines, crowd, transforms.
void BM_NavWalkingParties(benchmark::State& state) {
    Hotel hotel;
    LcBench::Parties parties(hotel.scene, hotel.spots, static_cast<int>(state.range(0)), 3);
    hotel.scene.Step(1.0 / 60.0);
    parties.Start();
    for (int i = 0; i < 120; ++i) {
        parties.PlaceCompanions();
        hotel.scene.Step(1.0 / 60.0);
    }
    std::vector<double> times;
    times.reserve(1 << 16);
    for (auto _ : state) {
        parties.PlaceCompanions();
        const auto t0 = std::chrono::steady_clock::now();
        hotel.scene.Step(1.0 / 60.0);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    int walking = 0;
    for (const NavMeshAgent* a : hotel.scene.FindObjectsOfType<NavMeshAgent>()) {
        const glm::vec3 v = a->Velocity();
        walking += v.x * v.x + v.z * v.z > 0.01f ? 1 : 0;
    }
    state.counters["walking"] = walking;
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["us_per_agent"] = times[times.size() / 2] / static_cast<double>(state.range(0));
}
BENCHMARK(BM_NavWalkingParties)->Arg(30)->Arg(120)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
