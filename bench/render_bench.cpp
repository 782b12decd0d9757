#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/Painter2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/Window.h"

namespace {

// Stands for the game's own components, which the renderer's scan passes over.
class Logic : public Engine::Component {};

// A level-sized crowd of shapes: the kinds the hotel is built from, in a 25 x 25 m area, plus a
// few hundred plain components that the renderer's scan must skip.
void FillScene(Engine::Scene& scene, int shapes) {
    using Engine::ShapeType;
    Engine::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 21, -14});
    cam.transform().LookAt(glm::vec3(0, 0, 1));
    cam.AddComponent<Engine::Camera>().fieldOfView = 46;
    scene.CreateGameObject("Sun").AddComponent<Engine::Light>().transform().SetForward({0.45f, -1, 0.6f});
    const ShapeType kinds[] = {ShapeType::RoundedBox, ShapeType::RoundedBox, ShapeType::Box, ShapeType::Capsule,
                               ShapeType::Sphere, ShapeType::Cylinder, ShapeType::Disc};
    for (int i = 0; i < shapes; ++i) {
        Engine::GameObject& go = scene.CreateGameObject("Shape");
        go.transform().SetPosition({static_cast<float>(i % 50) * 0.5f - 12.5f, 0, static_cast<float>(i / 50) * 0.5f - 10});
        auto& s = go.AddComponent<Engine::ShapeRenderer>();
        s.shape = kinds[i % 7];
        s.size = glm::vec3(0.3f + 0.01f * static_cast<float>(i % 11));
        s.cornerRadius = 0.05f;
        if (i % 40 == 0) go.AddComponent<Engine::BlobShadow>();
    }
    for (int i = 0; i < 500; ++i) scene.CreateGameObject("Logic").AddComponent<Logic>();
}

// The CPU side of a frame: scan, cull, sort and batch 2000 shapes, with shadow casters.
void BM_DrawListBuild(benchmark::State& state) {
    Engine::Scene scene;
    FillScene(scene, static_cast<int>(state.range(0)));
    Engine::Camera& camera = *Engine::Camera::Main(scene);
    Engine::DrawList list;
    for (auto _ : state) {
        list.Build(scene, camera);
        benchmark::DoNotOptimize(list.instances.data());
    }
    state.counters["batches"] = static_cast<double>(list.opaqueBatches.size() + list.transparentBatches.size());
}
BENCHMARK(BM_DrawListBuild)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Twenty effects of about a hundred live particles each, one frame's step.
void BM_ParticleSimulate(benchmark::State& state) {
    Engine::Scene scene;
    std::vector<Engine::ParticleSystem*> systems;
    for (int i = 0; i < 20; ++i) {
        auto& ps = scene.CreateGameObject("FX").AddComponent<Engine::ParticleSystem>();
        ps.emissionRate = 100;
        ps.gravityModifier = 0.2f;
        ps.shape = Engine::EmitterShape::Sphere;
        systems.push_back(&ps);
    }
    for (int i = 0; i < 120; ++i) {
        for (auto* ps : systems) ps->Simulate(1.0f / 60.0f);
    }
    for (auto _ : state) {
        for (auto* ps : systems) ps->Simulate(1.0f / 60.0f);
    }
    int live = 0;
    for (auto* ps : systems) live += ps->ParticleCount();
    state.counters["particles"] = live;
}
BENCHMARK(BM_ParticleSimulate)->Unit(benchmark::kMicrosecond);

// Thirty short labels (prices, counters) laid out per frame, glyphs already in the atlas.
void BM_TextLayout(benchmark::State& state) {
    Engine::Painter2D painter;
    Engine::TextStyle style;
    style.size = 28;
    style.outlineWidth = 2;
    for (auto _ : state) {
        painter.Begin(540, 960);
        for (int i = 0; i < 30; ++i) painter.DrawText("$1,250", glm::vec2(20.0f * static_cast<float>(i), 400), style);
        benchmark::DoNotOptimize(painter.Vertices().data());
    }
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

// A whole frame through OpenGL (llvmpipe here, so GPU work is CPU work too), read back so that the
// time includes the drawing.
void BM_RendererFrame(benchmark::State& state) {
    Engine::WindowOptions options;
    options.hidden = true;
    std::string error;
    auto window = Engine::Window::Create(options, &error);
    // Second argument 1: shadows and 4x multisampling, as the game draws; 0: neither.
    const bool full = state.range(1) != 0;
    auto renderer = window ? Engine::Renderer::Create(*window, Engine::RendererOptions{full ? 4 : 0, full}, &error) : nullptr;
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        Engine::Scene scene;
        FillScene(scene, static_cast<int>(state.range(0)));
        Engine::Bitmap pixels;
        for (auto _ : state) {
            renderer->BeginFrame(540, 960);
            renderer->DrawScene(scene);
            renderer->EndFrame();
            renderer->ReadPixels(pixels);
        }
        state.counters["drawCalls"] = renderer->Stats().drawCalls;
        state.counters["triangles"] = renderer->Stats().triangles;
        state.counters["submitMs"] = renderer->Stats().cpuMilliseconds;
    }
    renderer.reset();
}
BENCHMARK(BM_RendererFrame)->Args({2000, 1})->Args({2000, 0})->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
