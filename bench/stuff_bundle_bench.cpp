/*
 * Times frames of a scene in which many piles are paid 400 each and then emptied onto one extra
 * pile, the player's. All piles come from the same builder, with the same item prefab and grid.
 * Each iteration first pays or collects the room piles, then trims the player's pile, then steps
 * the scene once, so a payment and its collection spread over several iterations.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "idle_arcade/StuffBundleController.h"
#include "idle_arcade/StuffController.h"
#include "platform/core/Scene.h"

namespace {

using IdleArcade::StuffBundleController;
using IdleArcade::StuffController;

Engine::Prefab ItemTemplate() {
    return Engine::Prefab("Stack", [](Engine::Scene& s) -> Engine::GameObject& {
        Engine::GameObject& go = s.CreateGameObject("Stack");
        go.AddComponent<StuffController>();
        return go;
    });
}

StuffBundleController& MakePile(Engine::Scene& scene, const glm::vec3& at) {
    // Held until the function returns, so every field below is set while it is still alive.
    auto build = scene.Build();
    Engine::GameObject& go = scene.CreateGameObject("Pile");
    go.transform().SetPosition(at);
    auto& pile = go.AddComponent<StuffBundleController>();
    pile.stuffStackTemplate = ItemTemplate();
    pile.isSave = false;
    pile.isMessyStack = true;
    StuffBundleController::SubBundle grid;
    grid.bundleDirectionObject = &go.transform();
    grid.size = glm::ivec3(2, 2, 10);
    grid.spacing = glm::vec3(0.4f, 0.6f, 0.1f);
    pile.subBundleList.push_back(grid);
    return pile;
}

// A busy hotel: every room pile is paid into, its stacks fly in, and it is collected onto the
// player's stack as soon as they have landed, over and over. One iteration is one 60 Hz frame.
void BM_PilesPaidAndCollected(benchmark::State& state) {
    Engine::Scene scene(3);
    const int piles = static_cast<int>(state.range(0));
    std::vector<StuffBundleController*> rooms;
    // Eight piles to a row, 4 units apart: i = 9 stands at (4, 0, 4), and 32 piles fill four rows.
    for (int i = 0; i < piles; ++i) rooms.push_back(&MakePile(scene, glm::vec3(4.0f * (i % 8), 0, 4.0f * (i / 8))));
    StuffBundleController& player = MakePile(scene, glm::vec3(10, 0, -6));
    // The first frame of the new objects runs here, outside the timing.
    scene.Step(1.0 / 60.0);
    Engine::Ref<StuffBundleController> carried = &player;
    long long collected = 0;
    for (auto _ : state) {
        for (StuffBundleController* room : rooms) {
            // A room with stacks still being added is left alone; an idle one is paid when empty
            // and collected when it holds value.
            if (room->TotalValue() == 0 && !room->IsAddingStuff()) room->AddStuffStack(room->transform().Position() + glm::vec3(1, 1, 1), 400);
            else if (!room->IsAddingStuff() && room->TotalValue() > 0) {
                room->CollectStuffGradually(5, 0.01f, [carried, &collected](const glm::vec3& p, int v) {
                    if (carried) carried->AddStuffStack(p, v, [&collected, v] { collected += v; });
                });
            }
        }
        // Keeps the player's pile from growing with the number of iterations, which would make
        // later frames dearer than early ones.
        if (player.ListedStuffCount() > 30) player.RemoveAll();
        scene.Step(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(collected);
    state.counters["objects"] = static_cast<double>(scene.ObjectCount());
}
BENCHMARK(BM_PilesPaidAndCollected)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
