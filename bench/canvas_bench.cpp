/*
 * Times UI hit testing, rectangle computation and whole frames with a dragged pointer. CanvasScene
 * builds the canvas, steps it once and keeps raw pointers into its scene, so each benchmark holds
 * one for its whole run. Pointer input is scripted: a benchmark sets it on the source, and the
 * next scene step processes it.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace Engine;

namespace {

// A screen-space canvas of panels, each with a group and a grid of images three levels deep,
// beside `filler` plain objects that stand for the rest of a level.
struct CanvasScene {
    Scene scene;
    ScriptedInputSource* script = nullptr;
    Input* input = nullptr;
    EventSystem* events = nullptr;
    std::vector<RectTransform*> rects;

    CanvasScene(int panels, int imagesPerPanel, int filler) {
        auto source = std::make_unique<ScriptedInputSource>();
        // Taken before the move below, which leaves source empty; Input then owns the object that
        // script points to.
        script = source.get();
        input = &scene.AddSystem<Input>(std::move(source));
        events = &scene.AddSystem<EventSystem>(*input);
        for (int i = 0; i < filler; ++i) scene.CreateGameObject("prop").AddComponent<CanvasGroup>().SetEnabled(false);
        auto& root = scene.CreateGameObject("hud");
        root.AddComponent<Canvas>();
        for (int p = 0; p < panels; ++p) {
            auto& panel = scene.CreateGameObject("panel", &root.transform());
            auto& pr = panel.AddComponent<RectTransform>();
            pr.SetAnchors({0, 0}, {1, 1});
            pr.SetSizeDelta({-20, -20});
            panel.AddComponent<CanvasGroup>();
            for (int i = 0; i < imagesPerPanel; ++i) {
                auto& cell = scene.CreateGameObject("cell", &panel.transform());
                auto& cr = cell.AddComponent<RectTransform>();
                cr.SetAnchors({0, 0}, {0, 0});
                cr.SetPivot({0, 0});
                // Ten cells to a row, 60 apart and 50 wide, which leaves gaps of 10: i = 13 lands
                // at (180, 60).
                cr.SetAnchoredPosition({static_cast<float>((i % 10) * 60), static_cast<float>((i / 10) * 60)});
                cr.SetSizeDelta({50, 50});
                cell.AddComponent<Image>();
                rects.push_back(&cr);
            }
        }
        // Gets the first frame's work done before anything is timed.
        scene.Step(1.0 / 60);
    }
};

void BM_RaycastMiss(benchmark::State& state) {
    CanvasScene s(static_cast<int>(state.range(0)), 20, static_cast<int>(state.range(1)));
    // Twenty cells span only 590 by 110 from their panel's corner, so this far point meets none of
    // them.
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::Raycast(s.scene, {1270, 710}));
    state.counters["images"] = static_cast<double>(s.rects.size());
}
// The first two cases differ only in filler objects, the last two only in panels (100 images
// against 1000).
BENCHMARK(BM_RaycastMiss)->Args({5, 0})->Args({5, 2000})->Args({50, 2000});

void BM_ScreenRectOfEveryImage(benchmark::State& state) {
    CanvasScene s(static_cast<int>(state.range(0)), 20, 0);
    for (auto _ : state) {
        for (RectTransform* r : s.rects) benchmark::DoNotOptimize(r->ScreenRect());
    }
    state.counters["images"] = static_cast<double>(s.rects.size());
}
BENCHMARK(BM_ScreenRectOfEveryImage)->Arg(5)->Arg(50);

void BM_FrameWithPointerDrag(benchmark::State& state) {
    CanvasScene s(10, 20, 2000);
    float x = 10;
    bool held = false;
    for (auto _ : state) {
        // Held is decided from the old x, before it moves: the press comes at 17, the drag runs to
        // 605, then one frame releases at 10 and the next presses again.
        held = !held || x < 600;
        x = x > 600 ? 10 : x + 7;
        s.script->SetPointer({x, 30}, held);
        s.scene.Step(1.0 / 60);
    }
}
BENCHMARK(BM_FrameWithPointerDrag);

}  // namespace
