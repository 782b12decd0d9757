#include "app/Application.h"

#include "app/Options.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Lodgecraft::App {

namespace {
constexpr double kHeadlessFrameTime = 1.0 / 60.0;
}

int RunApplication(int argc, char** argv) {
    Options options;
    if (auto exit = ParseOptions(argc, argv, options)) return *exit;
    if (!options.headless) {
        Engine::Log::Warning("The window is not available in this build yet: running headless");
    }
    Engine::Scene scene(options.seed);
    const std::int64_t frames = options.frames.value_or(600);
    for (std::int64_t i = 0; i < frames; ++i) scene.Step(kHeadlessFrameTime);
    return 0;
}

}  // namespace Lodgecraft::App
