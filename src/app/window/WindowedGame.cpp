/*
 * Puts a hotel game into a window and plays it for the command line. RunWindowed turns the options
 * into run settings, opens a WindowedGame, plays it and writes the reports, going round again when
 * the player asks for a recording. Open joins the runner, which has the window and the frames, to
 * the host, which has the scene and the level, through callbacks for pausing, presses, Esc and the
 * moment before each step. BeforeStep uses that moment to notice a new hotel and to drive
 * autoplay. The host's scene draws with the runner's renderer, so the host has to be destroyed
 * first.
 */
#include "app/window/WindowedGame.h"

#include <iostream>

#include "app/AutoplayDriver.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/QuitSignals.h"
#include "app/RecordingSession.h"
#include "app/RunReport.h"
#include "app/window/WindowInputSource.h"
#include "app/window/WindowOverlays.h"
#include "audio/SettingsPanel.h"
#include "content/ContentAssets.h"
#include "content/GameValues.h"
#include "content/HotelLevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "framework/StateGameController.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/render/Painter2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AdvertisingRuntime.h"
#include "platform/services/ApplicationSettings.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SavePath.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "upgrades/UpgradeMenu.h"

namespace Lodgecraft::App {

namespace {

// The limit Run gives SettleMoney for money still on its way when the run ends.
constexpr double kSettleSeconds = 15;
static_assert(WindowRunner::kFastFrameSeconds == GameHost::kFrameTime, "a screenshot's fast-forward steps as a headless run does");

Engine::ScreenRect ToScreen(const Engine::Rect& r) { return Engine::ScreenRect{r.min.x, r.min.y, r.size.x, r.size.y}; }

// The window's side of the services: the game's frame-rate request paces the frames, and the
// advertising runtime's banner and interstitial are drawn over the game and take the presses
// that land on them.
void ConnectServices(WindowRunner& runner, Engine::Scene& scene) {
    // The settings are looked up on each call, so a system added or changed later counts from the
    // next frame. The 0 without one makes the runner fall back on targetFps.
    runner.targetFrameRate = [&scene] {
        const auto* settings = scene.GetSystem<Engine::ApplicationSettings>();
        return settings ? settings->TargetFrameRate() : 0;
    };
    Engine::AdvertisingRuntime* ads = scene.GetSystem<Engine::AdvertisingRuntime>();
    // Without the advertising runtime takePress stays empty, and presses go on to the game.
    if (!ads) return;
    Engine::Window* window = &runner.GetWindow();
    runner.takePress = [ads, window](glm::vec2 at) {
        // Size and scale are worked out anew for each press, with the same PixelsPerUnit the
        // drawing below uses, so the areas that take presses follow the drawn ones when the window
        // is resized.
        const glm::vec2 size(window->DrawableSize());
        return ads->HandlePointerPress(at, size, WindowOverlays::PixelsPerUnit(size));
    };
    runner.GetRenderSystem()->DrawOverlay.Subscribe([ads](Engine::Painter2D& p) {
        const glm::vec2 size(static_cast<float>(p.Width()), static_cast<float>(p.Height()));
        const float ppu = WindowOverlays::PixelsPerUnit(size);
        if (ads->Banner().visible) WindowOverlays::DrawBanner(p, ToScreen(ads->Banner().ScreenRect(size, ppu)), ads->Banner().label);
        // Drawn after the banner, so it covers the banner when both are visible.
        const Engine::InterstitialPanel& panel = ads->Interstitial();
        if (panel.visible) {
            WindowOverlays::DrawInterstitial(p, panel.label, panel.SecondsLeft(ads->UnscaledNow()),
                                             ToScreen(Engine::InterstitialPanel::CloseButtonRect(size, ppu)), ppu);
        }
    });
}

}  // namespace

std::unique_ptr<WindowedGame> WindowedGame::Open(const WindowRunOptions& options, Engine::KeyValueStore& store,
                                                 std::shared_ptr<const Content::ContentAssets> assets, std::uint32_t seed,
                                                 const ServicesOptions& services, bool autoplay, std::string* error,
                                                 AutoplayDriver::Steering steering) {
    return Open(options, store, std::vector<std::shared_ptr<const Content::ContentAssets>>{std::move(assets)}, seed, services, autoplay, error,
                steering);
}

std::unique_ptr<WindowedGame> WindowedGame::Open(const WindowRunOptions& options, Engine::KeyValueStore& store,
                                                 std::vector<std::shared_ptr<const Content::ContentAssets>> levels, std::uint32_t seed,
                                                 const ServicesOptions& services, bool autoplay, std::string* error,
                                                 AutoplayDriver::Steering steering) {
    std::unique_ptr<WindowedGame> game(new WindowedGame());
    WindowRunOptions run = options;
    // Autoplay feeds the host's own input, so the scene listens to that. The runner still reads
    // the window's events, so somebody watching can pause or close the game.
    run.hostInput = autoplay;
    game->m_Runner = WindowRunner::Open(run, error);
    if (!game->m_Runner) return nullptr;
    game->m_Host =
        std::make_unique<GameHost>(store, std::move(levels), seed, services, run.sound ? Engine::SdlAudioBackend::Open() : nullptr);
    // Attach comes before Load, so that the level is built in a scene that already has its input,
    // sound and drawing systems.
    game->m_Runner->Attach(game->m_Host->GetScene());
    if (!game->m_Host->Load()) {
        if (error) *error = "the hotel level could not be built; nothing was played";
        return nullptr;
    }
    game->m_Dressing = HotelDressing::Dress(game->m_Host->GetScene(), game->Level(), store, autoplay);
    game->m_Dressed = &game->Level();
    // The window's pause (Esc, losing the focus, the pause screen's tap) is the game's: the state
    // enters Pause and leaves it, and whatever follows the state (analytics) sees it.
    Engine::Ref<Quillon::StateGameController> controller = game->m_Host->GameController();
    game->m_Runner->OnPauseChanged.Subscribe([controller](bool paused) {
        Quillon::StateGameController* c = controller.Get();
        if (!c) return;
        if (paused) c->Pause();
        else c->Resume();
    });
    ConnectServices(*game->m_Runner, game->m_Host->GetScene());
    game->m_Autoplay = autoplay;
    game->m_Steering = steering;
    if (autoplay) {
        game->m_Driver = std::make_unique<AutoplayDriver>(game->Level(), game->m_Host->Input(), steering);
        game->m_Tapper = std::make_unique<PanelTapper>(game->m_Host->Input());
    }
    // A hotel being left takes its driver with it.
    WindowedGame* self = game.get();
    // (The next hotel's controller may come at the same address: nothing of the old one is kept.)
    game->m_Host->OnLevelLeaving([self](Content::HotelLevelController&, const GameHost::LeftLevel&) {
        self->m_Driver.reset();
        self->m_Dressed = nullptr;
    });
    game->m_Runner->beforeStep = [self](Engine::Scene&) { self->BeforeStep(); };
    // Esc closes the panel on top before it pauses the game.
    game->m_Runner->takeBack = [self] { return CloseTopPanel(*self->m_Host, self->m_Dressing); };
    return game;
}

void WindowedGame::BeforeStep() {
    Content::HotelLevelController* level = m_Host->Level();
    // There may be no level between two hotels; the HUD and the autoplay then wait for a later
    // step.
    if (!level) return;
    // The level-leaving callback sets m_Dressed to null, which differs from any level, so a new
    // hotel is noticed even at the old one's address.
    if (level != m_Dressed) {
        // The next hotel: its own money, joystick and block flag on the HUD.
        if (Engine::Canvas* old = m_Dressing.hud.canvas.Get()) m_Host->GetScene().Destroy(&old->gameObject());
        // Just the HUD is replaced; the other parts of m_Dressing, such as the settings, carry
        // over to the next hotel.
        m_Dressing.hud = HotelDressing::BuildHud(m_Host->GetScene(), *level, m_Host->Store(), m_Autoplay);
        m_Dressed = level;
        // The old driver went with its level, so autoplay needs one made for this level.
        if (m_Autoplay) m_Driver = std::make_unique<AutoplayDriver>(*level, m_Host->Input(), m_Steering);
    }
    if (!m_Autoplay) return;
    // Once the game has ended the tapper acts in place of the driver, so the two do not work the
    // host's input in the same step.
    if (m_Host->GameController()->CurrentState() == Quillon::StateGameController::State::GameEnded) {
        m_Tapper->Update(m_Host->GameState());
    } else if (m_Driver) {
        m_Driver->Update();
    }
}

WindowedGame::~WindowedGame() {
    // The scene (and its renderers' GL objects) before the window.
    m_Driver.reset();
    m_Host.reset();
    m_Runner.reset();
}

// Needs a loaded level. Where there may be none, as between hotels, ask Host().Level() and check
// for null.
Content::HotelLevelController& WindowedGame::Level() { return *m_Host->Level(); }

WindowRunResult WindowedGame::Run() {
    // No store is passed, so the runner does not commit; that waits until the money has settled
    // below.
    WindowRunResult result = m_Runner->Run(m_Host->GetScene(), nullptr);
    m_Runner->beforeStep = nullptr;
    // A pause holds the time scale at 0, so money on its way would not move while settling.
    // Resuming also tells the game's controller through OnPauseChanged.
    if (m_Runner->IsPaused()) m_Runner->SetPaused(false);
    // From here the scene follows the host's input and nothing is drawn, so clicks in the window
    // no longer play during the settling.
    m_Runner->InputSwitch()->UseHostSource(true);
    m_Runner->GetRenderSystem()->enabled = false;
    if (!m_Host->SettleMoney(kSettleSeconds)) {
        Engine::Log::Warning("Money was still on its way after {} s of settling; the save keeps what had landed", kSettleSeconds);
    }
    // Comes after settling, so that the save includes the money that landed in it, and runs even
    // when the limit was hit.
    m_Host->Store().Commit();
    return result;
}

// The cases are checked in order: a running recording comes before the missing save file, and the
// click is connected just when neither applies. Without a button nothing happens, and a missing
// label is tolerated.
void ConnectRecordButton(WindowedGame& game, bool recording, bool memorySave, std::function<void()> startRecording) {
    const auto& settings = game.Dressing().settings;
    Engine::Button* button = settings.recordButton.Get();
    if (!button) return;
    Engine::Text* label = settings.recordLabel.Get();
    if (recording) {
        button->SetInteractable(false);
        if (label) label->SetText("Recording this session");
    } else if (memorySave) {
        // A save that keeps nothing cannot be copied for the replay to start from.
        button->SetInteractable(false);
        if (label) label->SetText("Recording needs a save file");
    } else {
        button->onClick.Subscribe(std::move(startRecording));
    }
}

int RunWindowed(const Options& options, std::vector<std::shared_ptr<const Content::ContentAssets>> levels,
                Engine::KeyValueStore& store, const RecordingHeader* recording) {
    WindowRunOptions run;
    run.window.title = "Lodgecraft";
    run.window.width = options.window.width;
    run.window.height = options.window.height;
    run.window.fullscreen = options.window.fullscreen;
    run.sound = !options.window.mute;
    run.screenshotPath = options.window.screenshotPath;
    run.screenshotAfter = options.window.screenshotAfter;
    run.frameStatsPath = options.window.frameStatsPath;
    run.renderer.edgeSmoothing = options.window.smoothEdges;
    run.frames = options.frames;
    // Minutes become seconds: 1.5 gives a limit of 90 s of game time.
    if (options.gameMinutes) run.gameSeconds = *options.gameMinutes * 60.0;
    run.fpsOverride = options.window.fps;
    if (options.window.realTime) run.clock = WindowClock::RealTime;

    // A header that is set means the next game opened is recorded. It comes from the caller for
    // the first round, or from the restart at the end of the loop.
    std::optional<RecordingHeader> header;
    if (recording) header = *recording;
    std::string recordPath = options.recordPath;
    // "Record this session" in the settings restarts the hotel from its save with a recording on,
    // so that the recording starts where its replay can: from that save. Hence the loop.
    for (;;) {
        std::string error;
        std::unique_ptr<WindowedGame> game = WindowedGame::Open(run, store, levels, options.seed, ServicesFor(options),
                                                                options.autoplay == Options::Autoplay::Play, &error, options.autoplayInput);
        if (!game) {
            std::cerr << "lodgecraft: " << error << "\n";
            // 2 means a game or its recording could not be started; a run that did start passes on
            // its own exit code further down.
            return 2;
        }
        std::unique_ptr<SessionRecorder> recorder;
        if (header) {
            // The recorder needs the host, so it starts after Open, and before Run, so that the
            // first frame is not missed.
            recorder = SessionRecorder::Start(recordPath, *header, game->Host(), error);
            if (!recorder) {
                std::cerr << "lodgecraft: " << error << "\n";
                return 2;
            }
            recorder->FollowWindow(game->Runner());
        }
        bool restartRecording = false;
        // The captured variables belong to this round of the loop, and the button can be clicked
        // just while its game runs. The click closes the window, so Run ends in the usual way and
        // settles and commits the save the recording will start from.
        ConnectRecordButton(*game, recorder != nullptr, options.savePath == Engine::SavePath::kMemory, [&restartRecording, &game] {
            restartRecording = true;
            game->Runner().GetWindow().RequestClose();
        });
        const WindowRunResult result = game->Run();
        if (recorder) {
            // The recording's end is written on quitting, after the money has landed.
            const nlohmann::ordered_json report = SessionReport(game->Host(), options.seed);
            recorder->Finish(report);
            if (!options.reportPath.empty() && !RunReport::Write(options.reportPath, report, error)) std::cerr << "lodgecraft: " << error << "\n";
        } else if (!options.reportPath.empty() && !restartRecording && game->Host().Level()) {
            const MoneyLedger::Figures figures = game->Host().Ledger().Close(game->Level(), game->Host().Store());
            auto report = RunReport::Make(game->Level(), figures, result.gameSeconds, result.frames, options.seed);
            const auto& plan = game->Level().assets->level;
            report["level"] = {{"index", game->Host().LevelIndex()}, {"number", plan.level}, {"name", plan.name}};
            if (!RunReport::Write(options.reportPath, report, error)) std::cerr << "lodgecraft: " << error << "\n";
        }
        // Closes the window before another round opens its own. The commit after it also keeps
        // anything written to the store while the game was taken down.
        game.reset();
        store.Commit();
        if (result.exitCode != 0) {
            std::cerr << "lodgecraft: " << result.error << "\n";
            return result.exitCode;
        }
        // A terminal's signal wins over the restart, so the program ends even if the record button
        // was clicked before.
        if (!restartRecording || QuitSignals::Requested()) return 0;
        recordPath = options.recordPath.empty() ? SessionRecorder::DefaultPath(options) : options.recordPath;
        header.emplace();
        // The empty path is tested first, so PrepareHeader is not called without a file to record
        // to, and the message below can tell the two cases apart.
        if (recordPath.empty() || !SessionRecorder::PrepareHeader(options, recordPath, "window", *header, error)) {
            std::cerr << "lodgecraft: the session cannot be recorded: " << (recordPath.empty() ? "no folder for recordings" : error) << "\n";
            return 2;
        }
        std::cerr << "lodgecraft: recording this session to " << recordPath << "\n";
    }
}

}  // namespace Lodgecraft::App
