#include "app/Application.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/samples/SampleWindow.h"
#include "app/samples/Samples.h"
#include "app/ProgressBar.h"
#include "app/RunReport.h"
#include "app/ServicesHost.h"
#include "app/window/WindowedGame.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "content/HotelStats.h"
#include "content/LevelError.h"
#include "content/SaveNaming.h"
#include "framework/persistent/PPrefInt.h"
#include "platform/core/Log.h"
#include "platform/store/SavePath.h"
#include "platform/store/StoreError.h"

namespace Lodgecraft::App {

namespace {

constexpr std::int64_t kDefaultFrames = 600;
constexpr double kSettleSeconds = 15;

int NameSavedObjects(const Options& options) {
    try {
        const auto result = Content::SaveNaming::Run(options.levelPath, AssetsDir(), !options.checkOnly);
        for (const std::string& change : result.changes) std::cout << change << "\n";
        if (result.changes.empty()) std::cout << options.levelPath << ": every slot and pile has its name already\n";
        else if (options.checkOnly) return 1;
        else std::cout << options.levelPath << ": " << result.changes.size() << " names written\n";
        return 0;
    } catch (const Content::LevelError& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
        return 2;
    }
}

int RunSample(const Options& options) {
    if (options.listSamples) {
        for (const std::string& name : Samples::SampleNames()) std::cout << name << "\n";
        return 0;
    }
    if (options.headless) {
        const auto frames = options.frames.value_or(kDefaultFrames);
        return Samples::RunSampleHeadless(options.sampleName, static_cast<int>(std::min<std::int64_t>(frames, 1 << 30)), options.seed);
    }
    std::optional<int> frames;
    if (options.frames) frames = static_cast<int>(std::min<std::int64_t>(*options.frames, 1 << 30));
    return Samples::RunSampleWindowed(options.sampleName, frames, options.seed, options.screenshotPath);
}

}  // namespace

int RunApplication(int argc, char** argv) {
    Options options;
    if (auto exit = ParseOptions(argc, argv, options)) return *exit;
    Engine::Log::UseStandardError();
    if (options.command == Options::Command::NameSavedObjects) return NameSavedObjects(options);
    if (options.command == Options::Command::Sample) return RunSample(options);

    // Everything the level is made of is checked before anything opens.
    std::shared_ptr<const Content::ContentAssets> assets;
    try {
        assets = std::make_shared<const Content::ContentAssets>(Content::ContentAssets::Load(AssetsDir(), options.configPath));
    } catch (const Content::LevelError& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
        return 2;
    }
    std::unique_ptr<Engine::KeyValueStore> store;
    try {
        store = Engine::SavePath::Open(options.savePath);
    } catch (const Engine::StoreError& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
        return 2;
    }
    if (!options.headless) return RunWindowed(options, assets, *store);

    std::optional<MoneyLedger::Figures> figures;
    nlohmann::ordered_json report;
    {
        GameHost host(*store, assets, options.seed, ServicesFor(options));
        if (!host.Load()) {
            std::cerr << "lodgecraft: the hotel level could not be built; nothing was played\n";
            return 2;
        }
        Content::HotelLevelController& level = *host.Level();
        std::optional<AutoplayDriver> driver;
        if (options.autoplay == Options::Autoplay::Play) driver.emplace(level, host.Input());

        std::int64_t frames = options.frames.value_or(kDefaultFrames);
        if (options.gameMinutes) frames = static_cast<std::int64_t>(*options.gameMinutes * 60.0 / GameHost::kFrameTime + 0.5);
        ProgressBar progress(stderr);
        nlohmann::ordered_json timeline = nlohmann::ordered_json::array();
        const auto framesPerMinute = static_cast<std::int64_t>(60.0 / GameHost::kFrameTime + 0.5);
        for (std::int64_t i = 0; i < frames; ++i) {
            if (driver) driver->Update();
            host.Step();
            if ((i + 1) % framesPerMinute == 0) {
                const int minute = static_cast<int>((i + 1) / framesPerMinute);
                timeline.push_back(RunReport::TimelineRecord(level, host.Ledger().Close(level, host.Store()), minute));
                if (Content::HotelStats* stats = level.stats.Get()) stats->StartWaitWindow();
            }
            if (progress.Enabled() && i % 30 == 0) {
                progress.Show(static_cast<double>(i), static_cast<double>(frames),
                              fmt::format("{:.1f} game min, money {}", host.GameSeconds() / 60.0, level.values->money->Get()));
            }
        }
        progress.Show(1, 1, fmt::format("{:.1f} game min, money {}", host.GameSeconds() / 60.0, level.values->money->Get()));
        progress.Finish();
        // Quitting loses no money: what is on its way lands before the save is closed.
        if (!host.SettleMoney(kSettleSeconds)) {
            Engine::Log::Warning("Money was still on its way after {} s of settling; it is reported as in flight", kSettleSeconds);
        }
        figures = host.Ledger().Close(level, host.Store());
        report = RunReport::Make(level, *figures, host.GameSeconds(), host.Frames(), options.seed);
        report["timeline"] = std::move(timeline);
    }
    store->Commit();

    if (!options.reportPath.empty()) {
        std::string error;
        if (!RunReport::Write(options.reportPath, report, error)) {
            std::cerr << "lodgecraft: " << error << "\n";
            return 2;
        }
    }
    if (figures->Imbalance() != 0) {
        std::cerr << fmt::format("lodgecraft: the money ledger does not balance: off by {} (start {} + piles {} + income {} - "
                                 "slots {} - menu {} - money {} - piles {} - in flight {})\n",
                                 figures->Imbalance(), figures->startMoney, figures->startRoomPiles, figures->income,
                                 figures->paidIntoSlots, figures->spentInMenu, figures->money, figures->roomPiles,
                                 figures->inFlight);
        return 3;
    }
    return 0;
}

}  // namespace Lodgecraft::App
