#include <memory>
#include <string>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/window/HotelDressing.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "platform/camera/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/MemoryStore.h"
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

namespace {

// Every room and zone bought, all staff hired: the hotel as a long game leaves it.
void FullHotelSave(Engine::MemoryStore& store, const Lodgecraft::Content::ContentAssets& assets) {
    Lodgecraft::Content::GameValues v(store, assets.values);
    v.firstZone->Set(true);
    v.firstRoom->Set(true);
    v.upgradeDesk->Set(true);
    for (const auto& flag : v.hiredStaff) flag->Set(true);
    v.money->Set(500);
    for (const auto& room : assets.level.rooms) store.SetInt(room.slotSaveName, 0);
    for (const auto& zone : assets.level.zones) {
        if (!zone.open) store.SetInt(zone.slot.saveName, 0);
    }
    store.Commit();
}

}  // namespace

// The shipped level's full hotel as the window draws it (camera, sun, HUD), at 540 x 960 through
// the window's software GL: the scene, the canvases and the read-back that waits for the
// rasteriser. The game runs on between frames, outside the timing, so the view changes as in play.
// Arguments: edge smoothing on/off, shadow map size. Run with LP_NUM_THREADS=3 to match the window
// measurements.
// Processor time of every thread of the process (the rasteriser's included), in milliseconds: on a
// busy machine it varies far less than the wall time.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void BM_HotelFrameDrawn(benchmark::State& state) {
    auto assets = std::make_shared<const Lodgecraft::Content::ContentAssets>(
        Lodgecraft::Content::ContentAssets::Load(Lodgecraft::App::AssetsDir(), ""));
    Engine::MemoryStore store;
    FullHotelSave(store, *assets);
    Lodgecraft::App::GameHost host(store, assets, 1);
    if (!host.Load()) {
        state.SkipWithError("the hotel level did not load");
        return;
    }
    Engine::WindowOptions options;
    options.hidden = true;
    options.width = 540;
    options.height = 960;
    std::string error;
    auto window = Engine::Window::Create(options, &error);
    Engine::RendererOptions ro;
    ro.msaaSamples = 0;
    ro.edgeSmoothing = state.range(0) != 0;
    ro.shadowMapSize = static_cast<int>(state.range(1));
    auto renderer = window ? Engine::Renderer::Create(*window, ro, &error) : nullptr;
    if (!renderer) {
        state.SkipWithError(("no GL: " + error).c_str());
        return;
    }
    {
        Engine::Scene& scene = host.GetScene();
        auto dressing = Lodgecraft::App::HotelDressing::Dress(scene, *host.Level(), store);
        auto& render = scene.AddSystem<Engine::RenderSystem>(*renderer, *window);
        render.swapBuffers = false;
        render.enabled = false;
        Lodgecraft::App::AutoplayDriver driver(*host.Level(), host.Input());
        for (int i = 0; i < 60 * 60; ++i) {
            driver.Update();
            host.Step();
        }
        Engine::Bitmap pixels;
        double submit = 0, processCpu = 0;
        for (auto _ : state) {
            state.PauseTiming();
            driver.Update();
            host.Step();
            render.enabled = true;
            const double cpu0 = ProcessCpuMs();
            state.ResumeTiming();
            render.OnRender(scene);
            renderer->ReadPixels(pixels);
            state.PauseTiming();
            processCpu += ProcessCpuMs() - cpu0;
            render.enabled = false;
            submit += renderer->Stats().cpuMilliseconds;
            state.ResumeTiming();
        }
        state.counters["drawCalls"] = renderer->Stats().drawCalls;
        state.counters["instances"] = renderer->Stats().instances;
        state.counters["triangles"] = renderer->Stats().triangles;
        state.counters["allThreadsCpuMs"] = processCpu / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
        state.counters["submitMs"] = submit / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    }
    renderer.reset();
}
BENCHMARK(BM_HotelFrameDrawn)->ArgNames({"smooth", "shadow"})->Args({0, 2048})->Args({1, 2048})->Args({0, 1024})->Args({1, 1024})
    ->Args({0, 768})->Args({1, 768})
    ->Unit(benchmark::kMillisecond)->Iterations(150);

namespace {

// A 540 x 960 picture with the kinds of content the pass meets: flat areas, gentle gradients and
// hard edges at many angles.
Engine::Bitmap EdgeTestPicture() {
    Engine::Bitmap image;
    image.width = 540;
    image.height = 960;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            const bool stripe = ((x * 3 + y * 7) / 90) % 2 == 0;
            const bool disc = (x - 270) * (x - 270) + (y - 480) * (y - 480) < 150 * 150;
            p[0] = static_cast<std::uint8_t>(disc ? 220 : stripe ? 60 : 120 + x / 8);
            p[1] = static_cast<std::uint8_t>(disc ? 180 : stripe ? 90 : 110);
            p[2] = static_cast<std::uint8_t>(disc ? 40 : stripe ? 70 : 100 + y / 16);
            p[3] = 255;
        }
    }
    return image;
}

}  // namespace

// The edge-smoothing pass alone at the phone's size (with its upload and read-back around it).
void BM_EdgeSmoothingPass(benchmark::State& state) {
    Engine::WindowOptions options;
    options.hidden = true;
    options.width = 540;
    options.height = 960;
    std::string error;
    auto window = Engine::Window::Create(options, &error);
    auto renderer = window ? Engine::Renderer::Create(*window, Engine::RendererOptions{0, false, true}, &error) : nullptr;
    if (!renderer) {
        state.SkipWithError(("no GL: " + error).c_str());
        return;
    }
    const Engine::Bitmap in = EdgeTestPicture();
    Engine::Bitmap out;
    double processCpu = 0;
    for (auto _ : state) {
        const double cpu0 = ProcessCpuMs();
        renderer->SmoothEdges(in, out);
        processCpu += ProcessCpuMs() - cpu0;
    }
    state.counters["allThreadsCpuMs"] = processCpu / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    renderer.reset();
}
BENCHMARK(BM_EdgeSmoothingPass)->Unit(benchmark::kMillisecond)->Iterations(60);
