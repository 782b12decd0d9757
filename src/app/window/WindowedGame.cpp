#include "app/window/WindowedGame.h"

#include <iostream>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/RunReport.h"
#include "app/window/WindowInputSource.h"
#include "content/HotelLevelController.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/KeyValueStore.h"

namespace Lodgecraft::App {

namespace {
constexpr double kSettleSeconds = 15;
}

std::unique_ptr<WindowedGame> WindowedGame::Open(const WindowRunOptions& options, Engine::KeyValueStore& store,
                                                 std::shared_ptr<const Content::ContentAssets> assets, std::uint32_t seed,
                                                 const ServicesOptions& services, bool autoplay, std::string* error) {
    std::unique_ptr<WindowedGame> game(new WindowedGame());
    WindowRunOptions run = options;
    run.hostInput = autoplay;
    game->m_Runner = WindowRunner::Open(run, error);
    if (!game->m_Runner) return nullptr;
    game->m_Host =
        std::make_unique<GameHost>(store, std::move(assets), seed, services, run.sound ? Engine::SdlAudioBackend::Open() : nullptr);
    game->m_Runner->Attach(game->m_Host->GetScene());
    if (!game->m_Host->Load()) {
        if (error) *error = "the hotel level could not be built; nothing was played";
        return nullptr;
    }
    game->m_Dressing = HotelDressing::Dress(game->m_Host->GetScene(), game->Level(), store);
    if (autoplay) {
        game->m_Driver = std::make_unique<AutoplayDriver>(game->Level(), game->m_Host->Input());
        AutoplayDriver* driver = game->m_Driver.get();
        game->m_Runner->beforeStep = [driver](Engine::Scene&) { driver->Update(); };
    }
    return game;
}

WindowedGame::~WindowedGame() {
    // The scene (and its renderers' GL objects) before the window.
    m_Driver.reset();
    m_Host.reset();
    m_Runner.reset();
}

Content::HotelLevelController& WindowedGame::Level() { return *m_Host->Level(); }

WindowRunResult WindowedGame::Run() {
    WindowRunResult result = m_Runner->Run(m_Host->GetScene(), nullptr);
    m_Runner->beforeStep = nullptr;
    if (m_Runner->IsPaused()) m_Runner->SetPaused(false);
    m_Runner->InputSwitch()->UseHostSource(true);
    m_Runner->GetRenderSystem()->enabled = false;
    if (!m_Host->SettleMoney(kSettleSeconds)) {
        Engine::Log::Warning("Money was still on its way after {} s of settling; the save keeps what had landed", kSettleSeconds);
    }
    m_Host->Store().Commit();
    return result;
}

int RunWindowed(const Options& options, std::shared_ptr<const Content::ContentAssets> assets, Engine::KeyValueStore& store) {
    WindowRunOptions run;
    run.window.title = "Lodgecraft";
    run.window.width = options.window.width;
    run.window.height = options.window.height;
    run.window.fullscreen = options.window.fullscreen;
    run.sound = !options.window.mute;
    run.screenshotPath = options.window.screenshotPath;
    run.screenshotAfter = options.window.screenshotAfter;
    run.frameStatsPath = options.window.frameStatsPath;
    run.frames = options.frames;
    if (options.gameMinutes) run.gameSeconds = *options.gameMinutes * 60.0;
    run.fpsOverride = options.window.fps;
    if (options.window.realTime) run.clock = WindowClock::RealTime;

    std::string error;
    std::unique_ptr<WindowedGame> game =
        WindowedGame::Open(run, store, std::move(assets), options.seed, ServicesFor(options), options.autoplay == Options::Autoplay::Play, &error);
    if (!game) {
        std::cerr << "lodgecraft: " << error << "\n";
        return 2;
    }
    const WindowRunResult result = game->Run();
    if (!options.reportPath.empty()) {
        const MoneyLedger::Figures figures = game->Host().Ledger().Close(game->Level(), game->Host().Store());
        const auto report = RunReport::Make(game->Level(), figures, result.gameSeconds, result.frames, options.seed);
        if (!RunReport::Write(options.reportPath, report, error)) std::cerr << "lodgecraft: " << error << "\n";
    }
    game.reset();
    store.Commit();
    if (result.exitCode != 0) std::cerr << "lodgecraft: " << result.error << "\n";
    return result.exitCode;
}

}  // namespace Lodgecraft::App
