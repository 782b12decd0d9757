/*
 * Times three pieces separately: a list that recycles its row views while scrolling, a carousel's
 * layout, and a tube mesh lofted along a closed curve. The two UI benchmarks share a canvas scene
 * with a scripted 1280 by 720 screen and hang their rects under its canvas, while the loft needs
 * only a bare scene with one object. Each does its setup before the timed loop, so that the loop
 * holds just the repeated work.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/math/Math.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/scroll/CentralSnapScrollView.h"
#include "ui/scroll/RecycleListView.h"
#include "utils/Bezier.h"
#include "utils/BezierLoft.h"

namespace {

struct Row {
    float height;
};

class RowHandler : public Engine::Component, public Quillon::RecycleListView::IHandler {
public:
    // The height of 10 is a placeholder: UpdateView sets the row's own height.
    Engine::Prefab prefab{"row", [](Engine::Scene& scene) -> Engine::GameObject& {
                              auto& go = scene.CreateGameObject("row");
                              go.AddComponent<Engine::RectTransform>().SetSizeDelta({300, 10});
                              go.AddComponent<Engine::Image>();
                              return go;
                          }};
    bool WantsFrameCalls() const override { return false; }
    const Engine::Prefab* GetTemplate(const Quillon::RecycleListView::Data&) override { return &prefab; }
    void UpdateView(const Quillon::RecycleListView::Data& data, Engine::RectTransform& holder) override {
        // The cast is unchecked, so every item given to a list with this handler must hold a Row.
        holder.SetSizeDelta({300, static_cast<Row*>(data.get())->height});
    }
};

Engine::RectTransform& MakeRect(Engine::Scene& scene, Engine::Component& parent, glm::vec2 size) {
    auto& go = scene.CreateGameObject("rect", &parent.transform());
    auto& rect = go.AddComponent<Engine::RectTransform>();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta(size);
    return rect;
}

struct CanvasScene {
    Engine::Scene scene;
    Engine::Canvas* canvas = nullptr;
    CanvasScene() {
        auto source = std::make_unique<Engine::ScriptedInputSource>();
        // Must come before the move below, which leaves source null.
        source->SetScreenSize({1280, 720});
        auto& input = scene.AddSystem<Engine::Input>(std::move(source));
        scene.AddSystem<Engine::EventSystem>(input);
        auto& go = scene.CreateGameObject("canvas");
        go.AddComponent<Engine::RectTransform>();
        canvas = &go.AddComponent<Engine::Canvas>();
        canvas->SetScaleMode(Engine::CanvasScaleMode::ConstantPixelSize);
        // Gets the canvas's own first frame out of the way before a benchmark adds its rects.
        scene.Step(1.0 / 60);
    }
};

// One frame of a list scrolling steadily through its rows (wrapping back to the top at the end):
// the walk over every item, views recycled and re-filled, the frame's other passes.
void BM_RecycleListScrollingFrame(benchmark::State& state) {
    CanvasScene s;
    auto& listRect = MakeRect(s.scene, *s.canvas, {300, 600});
    auto& list = listRect.gameObject().AddComponent<Quillon::RecycleListView>();
    auto& handler = listRect.gameObject().AddComponent<RowHandler>();
    list.Init(&handler);
    std::vector<Quillon::RecycleListView::Data> rows;
    // Heights run from 40 to 120 in a fixed, uneven order: rows 0 to 3 get 40, 77, 114 and 70. As
    // 37 and 81 share no factor, 81 rows pass before the order repeats, and every run sees the
    // same list.
    for (int i = 0; i < state.range(0); ++i) rows.push_back(std::make_shared<Row>(Row{40.0f + static_cast<float>((i * 37) % 81)}));
    list.AppendData(rows);
    s.scene.Step(1.0 / 60);
    for (auto _ : state) {
        // Less than the shortest row, 40, so the list creeps along instead of jumping over whole
        // rows.
        list.SetPosition(list.Position() + 37);
        // The last item having a rect is the sign that the end is reached; without the jump to 0
        // the list would stop having new rows to show.
        if (list.Item(list.ItemCount() - 1).rectTf) list.SetPosition(0);
        s.scene.Step(1.0 / 60);
    }
    // Shows beside the time how many views were made for all those rows.
    state.counters["views"] = list.CreatedViewCount();
}
BENCHMARK(BM_RecycleListScrollingFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The carousel's layout after a drag event.
void BM_CarouselLayout(benchmark::State& state) {
    CanvasScene s;
    auto& rect = MakeRect(s.scene, *s.canvas, {1280, 300});
    std::vector<Engine::Ref<Engine::RectTransform>> elements;
    for (int i = 0; i < state.range(0); ++i) elements.emplace_back(&MakeRect(s.scene, rect, {300, 300}));
    auto& carousel = rect.gameObject().AddComponent<Quillon::CentralSnapScrollView>();
    // Init is called by hand on the next line, with the elements made above.
    carousel.autoInit = false;
    carousel.Init(elements);
    for (auto _ : state) {
        carousel.position += 13;
        // Called directly, with no scene step, so the other work of a frame stays out of the time.
        carousel.UpdateViewPosition();
    }
}
BENCHMARK(BM_CarouselLayout)->Arg(5)->Arg(20);

// Lofting a round tube along a looped curve of 4 points (16 rings per span, 12 profile points).
void BM_BezierLoftTube(benchmark::State& state) {
    Engine::Scene scene;
    auto& go = scene.CreateGameObject("curve");
    auto& curve = go.AddComponent<Quillon::Bezier>();
    curve.controlPoints.clear();
    for (int i = 0; i < 4; ++i) {
        const float a = 2.0f * Engine::Math::Pi * static_cast<float>(i) / 4.0f;
        Quillon::Bezier::Point p;
        p.position = {std::cos(a) * 5, 0, std::sin(a) * 5};
        // The unit tangent of the circle at this point. For i = 1 the point is (0, 0, 5) and t is
        // (-1, 0, 0), which puts the handles at x = 2.75 and x = -2.75. A handle of 0.55 times the
        // radius makes a cubic quarter arc nearly round.
        const glm::vec3 t(-std::sin(a), 0, std::cos(a));
        p.inTangentHandle = p.position - t * 2.75f;
        p.inTangentTwistHandle = p.inTangentHandle + glm::vec3(0, 1, 0);
        p.outTangentHandle = p.position + t * 2.75f;
        p.outTangentTwistHandle = p.outTangentHandle + glm::vec3(0, 1, 0);
        curve.controlPoints.push_back(p);
    }
    // Joins the fourth point back to the first, which makes four spans instead of three.
    curve.loop = true;
    auto& loft = go.AddComponent<Quillon::BezierLoft>();
    loft.profile.clear();
    for (int k = 0; k < 12; ++k) {
        // Dividing by 12 ends the profile at 330 degrees, so the first point is not repeated;
        // close is set to shut the gap.
        const float a = 2.0f * Engine::Math::Pi * static_cast<float>(k) / 12.0f;
        loft.profile.emplace_back(std::cos(a) * 0.35f, std::sin(a) * 0.35f);
    }
    loft.close = true;
    loft.subCount = 16;
    for (auto _ : state) benchmark::DoNotOptimize(loft.GenerateMesh()->VertexCount());
}
BENCHMARK(BM_BezierLoftTube)->Unit(benchmark::kMicrosecond);

}  // namespace
