#include "app/Application.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/AutoplayDriver.h"
#include "app/BalanceLab.h"
#include "app/GameHost.h"
#include "app/Milestones.h"
#include "app/Options.h"
#include "app/samples/Samples.h"
#include "app/ProgressBar.h"
#include "app/QuitSignals.h"
#include "app/RecordingReplay.h"
#include "app/RecordingSession.h"
#include "app/RunReport.h"
#include "app/ServicesHost.h"
#include "app/WindowFrontend.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "content/HotelStats.h"
#include "content/LevelError.h"
#include "framework/StateGameController.h"
#include "content/SaveNaming.h"
#include "framework/persistent/PPrefInt.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/services/RemoteSettings.h"
#include "platform/services/ServiceSettings.h"
#include "platform/store/SavePath.h"
#include "platform/store/StoreError.h"
#include "services/InternalLoggerSetting.h"
#include "services/Resources.h"

namespace Lodgecraft::App {

namespace {

constexpr std::int64_t kDefaultFrames = 600;
constexpr double kSettleSeconds = 15;

// The wealth log of a crash test: a line 'FRAME WEALTH IN-FLIGHT' whenever the wealth or the money
// in flight changes, written straight to the file (no buffer a kill could lose) before the frame's
// commit, so that whatever frame the save holds after a kill, its wealth is on the last line or the
// one before.
class WealthLog {
public:
    ~WealthLog() {
        if (m_Fd >= 0) ::close(m_Fd);
    }
    bool Open(const std::string& path, std::string& error) {
        m_Fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_Fd < 0) error = fmt::format("cannot write the wealth log '{}': {}", path, std::strerror(errno));
        return m_Fd >= 0;
    }
    void Note(std::int64_t frame, std::int64_t wealth, std::int64_t inFlight) {
        if (m_Fd < 0 || (m_Written && wealth == m_Last && inFlight == m_LastInFlight)) return;
        m_Written = true;
        m_Last = wealth;
        m_LastInFlight = inFlight;
        const std::string line = fmt::format("{} {} {}\n", frame, wealth, inFlight);
        if (::write(m_Fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            Engine::Log::Warning("The wealth log could not be written: {}; it stops here", std::strerror(errno));
            ::close(m_Fd);
            m_Fd = -1;
        }
    }

private:
    int m_Fd = -1;
    bool m_Written = false;
    std::int64_t m_Last = 0;
    std::int64_t m_LastInFlight = 0;
};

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
    std::string error;
    const WindowFrontend* window = WindowFrontend::Load(error);
    if (!window) {
        std::cerr << "lodgecraft: " << error << "\n";
        return 1;
    }
    return window->runSample(options.sampleName, frames, options.seed, options.screenshotPath);
}

// After the last commit: false, with the count and the reason, when changes never reached the
// save (a full disk); the run then ends with exit code 4, whatever else it did.
bool SaveWritten(const Engine::KeyValueStore& store) {
    const std::size_t unsaved = store.UnsavedCount();
    if (unsaved == 0) return true;
    std::cerr << fmt::format("lodgecraft: {} changes could not be written to the save and are lost: {}\n", unsaved,
                             store.LastWriteError());
    return false;
}

// The settings files named on the command line, and the shared resources, are checked before the
// game starts: a file that was asked for and cannot be used ends the run at once. (Read again while
// the game runs, a broken remote settings file only keeps the values read before.)
std::string CheckSettingsFiles(const Options& options) {
    if (!options.servicesSettingsPath.empty()) {
        if (std::string error = Engine::ServiceSettings::Check(options.servicesSettingsPath); !error.empty()) return error;
    }
    if (!options.remoteSettingsPath.empty()) {
        if (std::string error = Engine::RemoteSettings::Check(options.remoteSettingsPath); !error.empty()) return error;
    }
    return Quillon::Resources::Check(Quillon::InternalLoggerSetting::kResourcePath);
}

// Baked navigation meshes are kept in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), so
// that a level whose geometry has not changed loads its mesh instead of baking it. Not in the
// browser, whose files do not outlive the page.
std::filesystem::path NavMeshCacheFolder() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    auto absolute = [](const char* name) -> std::filesystem::path {
        const char* value = std::getenv(name);
        if (!value || value[0] != '/') return {};
        return value;
    };
    std::filesystem::path base = absolute("XDG_CACHE_HOME");
    if (base.empty()) {
        const std::filesystem::path home = absolute("HOME");
        if (home.empty()) return {};
        base = home / ".cache";
    }
    return base / "lodgecraft" / "navmesh";
#endif
}

}  // namespace

int RunApplication(int argc, char** argv) {
    Options options;
    if (auto exit = ParseOptions(argc, argv, options)) return *exit;
    Engine::Log::UseStandardError();
    QuitSignals::Install();
    Quillon::Resources::SetRoot(std::filesystem::path(AssetsDir()) / "resources");
    Engine::NavMeshBuilder::SetCacheFolder(NavMeshCacheFolder());
    if (options.command == Options::Command::NameSavedObjects) return NameSavedObjects(options);
    if (options.command == Options::Command::Sample) return RunSample(options);
    if (options.command == Options::Command::Balance) return BalanceLab::Run(options.balance);
    if (!options.replayPath.empty()) return RunReplay(options);

    // Everything the levels are made of is checked before anything opens.
    GameHost::LevelList levels;
    try {
        levels = Content::ContentAssets::LoadLevels(AssetsDir(), options.configPath, options.startLevel.value_or(1));
    } catch (const Content::LevelError& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
        return 2;
    }
    if (const std::string error = CheckSettingsFiles(options); !error.empty()) {
        std::cerr << "lodgecraft: " << error << "\n";
        return 2;
    }
    // The save is copied for the recording before the game opens it: the session starts from that.
    std::optional<RecordingHeader> recordingHeader;
    if (!options.recordPath.empty()) {
        std::string error;
        recordingHeader.emplace();
        if (!SessionRecorder::PrepareHeader(options, options.recordPath, options.headless ? "headless" : "window", *recordingHeader,
                                            error)) {
            std::cerr << "lodgecraft: " << error << "\n";
            return 2;
        }
    }
    // The window side is loaded before the save is opened: without it nothing is played.
    const WindowFrontend* window = nullptr;
    if (!options.headless) {
        std::string error;
        window = WindowFrontend::Load(error);
        if (!window) {
            std::cerr << "lodgecraft: " << error << "\n";
            return 2;
        }
    }
    std::unique_ptr<Engine::KeyValueStore> store;
    try {
        store = Engine::SavePath::Open(options.savePath);
    } catch (const Engine::StoreError& e) {
        std::cerr << "lodgecraft: " << e.what() << "\n";
        return 2;
    }
    // The hotels before the one asked for count as won: the level loop starts in it.
    if (options.startLevel) store->SetInt(Quillon::StateGameController::kAchievedLevelKey, *options.startLevel - 2);
    if (!options.headless) {
        const int code = window->runWindowed(options, levels, *store, recordingHeader ? &*recordingHeader : nullptr);
        store->Commit();
        if (!SaveWritten(*store)) return code != 0 ? code : 4;
        if (code == 0 && QuitSignals::Requested()) return 128 + QuitSignals::Requested();
        return code;
    }

    std::optional<MoneyLedger::Figures> figures;
    std::vector<MoneyLedger::Figures> leftFigures;  // the ledgers of the hotels left on the way
    nlohmann::ordered_json report;
    {
        GameHost host(*store, levels, options.seed, ServicesFor(options));
        // What the report keeps of each hotel played.
        struct Section {
            int index = 0;
            const Content::ContentAssets* assets = nullptr;
            double startedAt = 0;
            nlohmann::ordered_json timeline = nlohmann::ordered_json::array();
            std::optional<Milestones> milestones;
            nlohmann::ordered_json left;  // its report as it was left; null while it is played
        };
        std::vector<Section> sections;
        Content::HotelLevelController* current = nullptr;
        std::optional<AutoplayDriver> driver;
        PanelTapper tapper(host.Input());
        host.OnLevelLeaving([&](Content::HotelLevelController& level, const GameHost::LeftLevel& left) {
            if (!sections.empty()) {
                nlohmann::ordered_json r = RunReport::Make(level, left.ledger, host.GameSeconds(), host.Frames(), options.seed);
                r["won"] = left.won;
                r["carriedFromPiles"] = left.carriedFromPiles;
                sections.back().left = std::move(r);
            }
            leftFigures.push_back(left.ledger);
            driver.reset();
            current = nullptr;
        });
        if (!host.Load()) {
            std::cerr << "lodgecraft: the hotel level could not be built; nothing was played\n";
            return 2;
        }
        WealthLog wealthLog;
        if (!options.wealthLogPath.empty()) {
            std::string error;
            if (!wealthLog.Open(options.wealthLogPath, error)) {
                std::cerr << "lodgecraft: " << error << "\n";
                return 2;
            }
            const Content::HotelLevelController& first = *host.Level();
            wealthLog.Note(0, MoneyLedger::WealthInPlay(first, host.Store()), MoneyLedger::MoneyInFlight(first));
            host.BeforeCommit([&wealthLog, &host] {
                // Between two hotels there is none to count.
                if (const Content::HotelLevelController* level = host.Level()) {
                    wealthLog.Note(host.Frames() + 1, MoneyLedger::WealthInPlay(*level, host.Store()), MoneyLedger::MoneyInFlight(*level));
                }
            });
        }
        std::unique_ptr<SessionRecorder> recorder;
        if (recordingHeader) {
            std::string error;
            recorder = SessionRecorder::Start(options.recordPath, *recordingHeader, host, error);
            if (!recorder) {
                std::cerr << "lodgecraft: " << error << "\n";
                return 2;
            }
        }
        auto enter = [&](Content::HotelLevelController& level) {
            current = &level;
            Section section;
            section.index = host.LevelIndex();
            section.assets = level.assets.get();
            section.startedAt = host.GameSeconds();
            section.milestones.emplace(level);
            sections.push_back(std::move(section));
            if (options.autoplay == Options::Autoplay::Play) driver.emplace(level, host.Input(), options.autoplayInput);
        };

        std::int64_t frames = options.frames.value_or(kDefaultFrames);
        if (options.gameMinutes) frames = static_cast<std::int64_t>(*options.gameMinutes * 60.0 / GameHost::kFrameTime + 0.5);
        ProgressBar progress(stderr);
        nlohmann::ordered_json timeline = nlohmann::ordered_json::array();
        const auto framesPerMinute = static_cast<std::int64_t>(60.0 / GameHost::kFrameTime + 0.5);
        auto moneyNow = [&] { return host.Level() ? host.Level()->values->money->Get() : store->GetInt("Money", 0); };
        for (std::int64_t i = 0; i < frames && !QuitSignals::Requested(); ++i) {
            Content::HotelLevelController* level = host.Level();
            if (level && level != current) enter(*level);
            if (options.autoplay == Options::Autoplay::Play && current) {
                // A won hotel's panel takes a tap on Next; the hotel behind it is not steered.
                if (host.GameController()->CurrentState() == Quillon::StateGameController::State::GameEnded) tapper.Update(host.GameState());
                else if (driver) driver->Update();
            }
            host.Step();
            if (current && host.Level() == current) sections.back().milestones->Update(*current, host.GameSeconds());
            if ((i + 1) % framesPerMinute == 0) {
                const int minute = static_cast<int>((i + 1) / framesPerMinute);
                if (Content::HotelLevelController* now = host.Level(); now && now == current) {
                    nlohmann::ordered_json record = RunReport::TimelineRecord(*now, host.Ledger().Close(*now, host.Store()), minute);
                    record["level"] = now->assets->level.level;
                    timeline.push_back(record);
                    sections.back().timeline.push_back(std::move(record));
                    if (Content::HotelStats* stats = now->stats.Get()) stats->StartWaitWindow();
                }
            }
            if (progress.Enabled() && i % 30 == 0) {
                progress.Show(static_cast<double>(i), static_cast<double>(frames),
                              fmt::format("{:.1f} game min, hotel {}, money {}", host.GameSeconds() / 60.0, host.LevelIndex() + 1, moneyNow()));
            }
        }
        progress.Show(1, 1, fmt::format("{:.1f} game min, money {}", host.GameSeconds() / 60.0, moneyNow()));
        progress.Finish();
        // Quitting loses no money: what is on its way lands before the save is closed.
        if (!host.SettleMoney(kSettleSeconds)) {
            Engine::Log::Warning("Money was still on its way after {} s of settling; it is reported as in flight", kSettleSeconds);
        }
        Content::HotelLevelController* level = host.Level();
        if (!level) {
            // Stopped in the frame between two hotels: the last one's figures are the run's.
            if (leftFigures.empty() || sections.empty()) {
                std::cerr << "lodgecraft: the run ended with no hotel loaded\n";
                return 2;
            }
            figures = leftFigures.back();
            leftFigures.pop_back();
            report = sections.back().left;
        } else {
            figures = host.Ledger().Close(*level, host.Store());
            report = RunReport::Make(*level, *figures, host.GameSeconds(), host.Frames(), options.seed);
            report["won"] = level->won;
        }
        host.BeforeCommit({});
        if (recorder) {
            // A recorded run reports what its replay will: the same figures, from the scene's clock.
            report = SessionReport(host, options.seed);
            recorder->Finish(report);
        }
        const Section* last = sections.empty() ? nullptr : &sections.back();
        if (last) {
            report["level"] = {{"index", last->index}, {"number", last->assets->level.level}, {"name", last->assets->level.name}};
        }
        report["timeline"] = std::move(timeline);
        // The hotel the run started in: what a balance run sets out to measure.
        report["milestones"] = sections.empty() ? nlohmann::ordered_json() : sections.front().milestones->ToJson();
        nlohmann::ordered_json perLevel = nlohmann::ordered_json::array();
        for (const Section& s : sections) {
            // Each hotel's own report: as it was left, or (the last) as the run ended.
            const bool isLast = &s == last;
            nlohmann::ordered_json entry;
            entry["index"] = s.index;
            entry["number"] = s.assets->level.level;
            entry["name"] = s.assets->level.name;
            entry["startedAtSeconds"] = s.startedAt;
            const nlohmann::ordered_json& summary = isLast || s.left.is_null() ? report : s.left;
            for (const auto& [key, value] : summary.items()) {
                if (key != "timeline" && key != "milestones" && key != "level" && key != "levels") entry[key] = value;
            }
            if (!entry.contains("won")) entry["won"] = false;
            entry["timeline"] = s.timeline;
            entry["milestones"] = s.milestones->ToJson();
            perLevel.push_back(std::move(entry));
        }
        report["levels"] = std::move(perLevel);
        if (options.autoplay == Options::Autoplay::Play) report["panelNextTaps"] = tapper.Taps();
        if (const int signal = QuitSignals::Requested()) report["stoppedBy"] = QuitSignals::Name(signal);
    }
    store->Commit();
    const bool saved = SaveWritten(*store);

    if (!options.reportPath.empty()) {
        std::string error;
        if (!RunReport::Write(options.reportPath, report, error)) {
            std::cerr << "lodgecraft: " << error << "\n";
            return 2;
        }
    }
    // Every hotel left on the way balanced too, and handed on what it held.
    for (const MoneyLedger::Figures& f : leftFigures) {
        if (f.Imbalance() != 0 || f.SaveGap() != 0) {
            std::cerr << fmt::format("lodgecraft: the money ledger of a hotel left on the way does not balance: off by {}, the save "
                                     "off by {}\n",
                                     f.Imbalance(), f.SaveGap());
            return 3;
        }
    }
    if (figures->Imbalance() != 0) {
        std::cerr << fmt::format("lodgecraft: the money ledger does not balance: off by {} (start {} + piles {} + income {} - "
                                 "slots {} - menu {} - money {} - piles {}; in flight {})\n",
                                 figures->Imbalance(), figures->startMoney, figures->startRoomPiles, figures->income,
                                 figures->paidIntoSlots, figures->spentInMenu, figures->money, figures->roomPiles,
                                 figures->inFlight);
        return 3;
    }
    if (figures->SaveGap() != 0) {
        std::cerr << fmt::format("lodgecraft: the save does not hold the hotel's money: the game counts {}, the save {}\n",
                                 figures->wealthInPlay, figures->wealth);
        return 3;
    }
    if (!saved) return 4;
    if (const int signal = QuitSignals::Requested()) {
        std::cerr << fmt::format("lodgecraft: stopped by {} after {} frames; the save is written\n", QuitSignals::Name(signal),
                                 report.value("frames", std::int64_t{0}));
        return 128 + signal;
    }
    return 0;
}

}  // namespace Lodgecraft::App
