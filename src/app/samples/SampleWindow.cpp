/*
 * Opens a window and a renderer, builds the named sample in a seeded scene and steps it by fixed
 * frames until the window closes or the frame count is reached. The script is given the current
 * drawable size before each step, so input follows a resized window. The check that the build
 * returns is dropped here, so the exit code speaks only of the name, the window, the renderer and
 * the screenshot.
 */
#include "app/samples/SampleWindow.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "app/samples/Samples.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace Lodgecraft::App::Samples {

namespace {
constexpr double kFrameTime = 1.0 / 60.0;
}

int RunSampleWindowed(const std::string& name, std::optional<int> frames, std::uint32_t seed, const std::string& screenshotPath) {
    const auto names = SampleNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        Engine::Log::Error("There is no sample called '{}' (lodgecraft sample --list names them)", name);
        return 2;
    }
    Engine::WindowOptions windowOptions;
    windowOptions.title = "Lodgecraft sample: " + name;
    windowOptions.width = 1280;
    windowOptions.height = 720;
    std::string error;
    std::unique_ptr<Engine::Window> window = Engine::Window::Create(windowOptions, &error);
    if (!window) {
        Engine::Log::Error("The window could not open: {}", error);
        return 1;
    }
    std::unique_ptr<Engine::Renderer> renderer = Engine::Renderer::Create(*window, {}, &error);
    if (!renderer) {
        Engine::Log::Error("The renderer could not start: {}", error);
        return 1;
    }
    // Kept outside the block so the result survives the scene. The block ends the scene while the
    // renderer and the window its RenderSystem was given still exist.
    bool saved = true;
    {
        Engine::Scene scene(seed);
        SampleStage stage = SampleStage::Open(scene, glm::vec2(window->DrawableSize()));
        BuildSample(name, stage);
        auto& render = scene.AddSystem<Engine::RenderSystem>(*renderer, *window);

        // The sample plays its own scripted input; the window only paces and shows it.
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; !frames || i < *frames; ++i) {
            window->PumpEvents();
            if (window->ShouldClose()) break;
            stage.script.SetScreenSize(glm::vec2(window->DrawableSize()));
            // With 120 frames the request falls at i = 119, ahead of the last step. Without a
            // frame count no request is made.
            if (frames && i + 1 == *frames && !screenshotPath.empty()) render.RequestScreenshot(screenshotPath);
            scene.Step(kFrameTime);
            if (screenshotPath.empty()) {
                // Each deadline is counted from the previous one, not from now, so a slow frame is
                // made up by shorter waits. Runs with a screenshot path skip the wait.
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        }
        if (!screenshotPath.empty()) saved = render.LastScreenshotSaved();
    }
    if (!saved) {
        Engine::Log::Error("The screenshot could not be written to {}", screenshotPath);
        return 1;
    }
    return 0;
}

}  // namespace Lodgecraft::App::Samples
