#include "app/window/WindowedGame.h"

#include <iostream>
#include <optional>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/RunReport.h"
#include "app/window/HotelDressing.h"
#include "app/window/WindowInputSource.h"
#include "app/window/WindowRunner.h"
#include "content/HotelLevelController.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/KeyValueStore.h"

namespace Lodgecraft::App {

namespace {
constexpr double kSettleSeconds = 15;
}

int RunWindowed(const Options& options, std::shared_ptr<const Content::ContentAssets> assets, Engine::KeyValueStore& store) {
    WindowRunOptions run;
    run.window.title = "Lodgecraft";
    run.window.width = options.window.width;
    run.window.height = options.window.height;
    run.window.fullscreen = options.window.fullscreen;
    run.sound = !options.window.mute;
    run.hostInput = options.autoplay == Options::Autoplay::Play;
    run.screenshotPath = options.window.screenshotPath;
    run.screenshotAfter = options.window.screenshotAfter;
    run.frameStatsPath = options.window.frameStatsPath;
    run.frames = options.frames;
    if (options.gameMinutes) run.gameSeconds = *options.gameMinutes * 60.0;
    if (options.window.fps) run.targetFps = *options.window.fps;

    std::string error;
    std::unique_ptr<WindowRunner> runner = WindowRunner::Open(run, &error);
    if (!runner) {
        std::cerr << "lodgecraft: no window: " << error << "\n";
        return 2;
    }
    WindowRunResult result;
    {
        GameHost host(store, std::move(assets), options.seed, run.sound ? Engine::SdlAudioBackend::Open() : nullptr);
        runner->Attach(host.GetScene());
        if (!host.Load()) {
            std::cerr << "lodgecraft: the hotel level could not be built; nothing was played\n";
            return 2;
        }
        Content::HotelLevelController& level = *host.Level();
        HotelDressing::Dress(host.GetScene(), level, store);
        std::optional<AutoplayDriver> driver;
        if (options.autoplay == Options::Autoplay::Play) {
            driver.emplace(level, host.Input());
            runner->beforeStep = [&driver](Engine::Scene&) { driver->Update(); };
        }
        result = runner->Run(host.GetScene(), nullptr);

        // Quitting loses no money: the host's still finger holds the player while what is on its
        // way lands, without drawing.
        runner->InputSwitch()->UseHostSource(true);
        runner->GetRenderSystem()->enabled = false;
        if (runner->IsPaused()) runner->SetPaused(false);
        if (!host.SettleMoney(kSettleSeconds)) {
            Engine::Log::Warning("Money was still on its way after {} s of settling; the save keeps what had landed", kSettleSeconds);
        }
        if (!options.reportPath.empty()) {
            const MoneyLedger::Figures figures = host.Ledger().Close(level, host.Store());
            const auto report = RunReport::Make(level, figures, result.gameSeconds, result.frames, options.seed);
            if (!RunReport::Write(options.reportPath, report, error)) std::cerr << "lodgecraft: " << error << "\n";
        }
    }
    store.Commit();
    if (result.exitCode != 0) std::cerr << "lodgecraft: " << result.error << "\n";
    return result.exitCode;
}

}  // namespace Lodgecraft::App
