#include "app/Application.h"

#include <iostream>
#include <memory>

#include "app/Options.h"
#include "hotel/GameConfigs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/SavePath.h"
#include "platform/store/StoreCommitSystem.h"
#include "platform/store/StoreError.h"

namespace Lodgecraft::App {

namespace {
constexpr double kHeadlessFrameTime = 1.0 / 60.0;
}

int RunApplication(int argc, char** argv) {
    Options options;
    if (auto exit = ParseOptions(argc, argv, options)) return *exit;
    // A refused tuning record ends the run before anything opens.
    const std::string configPath = options.configPath.empty() ? AssetsDir() + "/config/game_configs.json" : options.configPath;
    Lodgecraft::GameConfigs configs;
    try {
        configs = Lodgecraft::GameConfigs::LoadFile(configPath);
    } catch (const Lodgecraft::ConfigError& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
        return 2;
    }
    if (!options.headless) {
        Engine::Log::Warning("The window is not available in this build yet: running headless");
    }
    std::unique_ptr<Engine::KeyValueStore> store;
    try {
        store = Engine::SavePath::Open(options.savePath);
    } catch (const Engine::StoreError& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
        return 2;
    }
    // Declared after the store, so that the scene (and whatever writes to the store) goes first.
    Engine::Scene scene(options.seed);
    scene.AddSystem<Engine::StoreCommitSystem>(*store);
    std::int64_t frames = options.frames.value_or(600);
    if (options.gameMinutes) frames = static_cast<std::int64_t>(*options.gameMinutes * 60.0 / kHeadlessFrameTime + 0.5);
    for (std::int64_t i = 0; i < frames; ++i) scene.Step(kHeadlessFrameTime);
    store->Commit();
    return 0;
}

}  // namespace Lodgecraft::App
