/*
 * Plays a recorded session back in a real window and reports how it ended. One function opens the
 * game with the recording's seed and ad setting, and the other swaps in a playback input source
 * and hooks the window runner, so that input, events and frame times come from the recording. Both
 * hooks share one frame index: the event hook reads it and the step hook moves it on. A report is
 * made only when the last frame has been taken.
 */
#include <algorithm>
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include "app/GameHost.h"
#include "app/Options.h"
#include "app/QuitSignals.h"
#include "app/RecordingFile.h"
#include "app/RecordingReplay.h"
#include "app/RecordingSession.h"
#include "app/window/WindowedGame.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PlaybackInputSource.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/KeyValueStore.h"

// The window half of --replay (RecordingReplay.cpp has the rest): built into the window module.
namespace Lodgecraft::App {

// The hooks capture this function's locals by reference, so they have to be taken off the runner
// before it returns.
WindowReplay ReplayInWindow(WindowedGame& game, const Recording& recording, std::vector<double> shots) {
    WindowReplay out;
    GameHost& host = game.Host();
    WindowRunner& runner = game.Runner();
    Engine::Input* input = host.GetScene().GetSystem<Engine::Input>();
    auto playback = std::make_unique<Engine::PlaybackInputSource>();
    // Ownership moves to the input system below, so this plain pointer is good only until the old
    // source is put back.
    Engine::PlaybackInputSource* source = playback.get();
    // The window's own source stays alive (the runner holds on to it) but is not read meanwhile.
    std::unique_ptr<Engine::InputSource> kept = input->SetSource(std::move(playback));
    // In rising order, one index is enough to find the next shot due.
    std::sort(shots.begin(), shots.end());
    std::size_t next = 0, nextShot = 0;
    auto inject = runner.injectEvents;
    runner.injectEvents = [&](double, std::vector<Engine::WindowEvent>& events) {
        // The person watching only closes the window; everything else comes from the recording.
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const Engine::WindowEvent& e) { return e.type != Engine::WindowEventType::Quit; }),
                     events.end());
        // This only looks at the frame; the step hook advances past it. The runner must therefore
        // call this one first for the events and the input to belong to the same frame.
        if (next >= recording.frames.size()) return;
        for (const RecordedEvent& e : recording.frames[next].events) {
            if (e.kind == RecordedEvent::Kind::Pause) runner.SetPaused(true);
            else if (e.kind == RecordedEvent::Kind::Resume) runner.SetPaused(false);
            else if (e.kind == RecordedEvent::Kind::AdPress) PressRecordedAd(host, e);
            else if (e.kind == RecordedEvent::Kind::Back) CloseTopPanel(host, game.Dressing());
        }
    };
    runner.frameStep = [&]() -> std::optional<double> {
        if (next >= recording.frames.size()) return std::nullopt;
        const RecordedFrame& frame = recording.frames[next++];
        source->SetNext(frame.input);
        const Engine::Time& time = host.GetScene().GetTime();
        // Takes the shot on the first frame whose end reaches its time: at 1.99 s with a step of
        // 0.02 and scale 1, a shot for 2.0 is due. The 1e-9 absorbs rounding. One shot is handled
        // per frame, so two with equal times land on successive frames.
        if (nextShot < shots.size() && time.GameTimeExact() + frame.step * time.TimeScale() >= shots[nextShot] - 1e-9) {
            if (Engine::RenderSystem* render = runner.GetRenderSystem()) {
                render->enabled = true;
                render->RequestScreenshot(fmt::format("replay-at-{}s.png", shots[nextShot]));
            }
            ++nextShot;
        }
        return frame.step;
    };
    out.run = runner.Run(host.GetScene(), nullptr);
    runner.frameStep = nullptr;
    runner.injectEvents = inject;
    // A replay closed early has no full session to report on.
    out.completed = next >= recording.frames.size();
    if (out.completed) out.report = SessionReport(host, recording.header.seed);
    input->SetSource(std::move(kept));
    return out;
}

// Returns 2 when the window cannot open, the run's own code when it fails, and otherwise the
// result of the finished replay or of its early close.
int ReplayWindowed(const Options& options, const Recording& recording, GameHost::LevelList levels, Engine::KeyValueStore& store) {
    WindowRunOptions run;
    run.window.title = "Lodgecraft (replay)";
    run.window.width = options.window.width;
    run.window.height = options.window.height;
    run.sound = !options.window.mute;
    if (options.window.realTime) run.clock = WindowClock::RealTime;
    ServicesOptions services = ServicesOptions::Silent();
    services.config.advertising.enabled = recording.header.ads;
    std::string error;
    std::unique_ptr<WindowedGame> game = WindowedGame::Open(run, store, std::move(levels), recording.header.seed, services, false, &error);
    if (!game) {
        std::cerr << "lodgecraft: " << error << "\n";
        return 2;
    }
    const WindowReplay replay = ReplayInWindow(*game, recording, options.screenshotAt);
    if (replay.run.exitCode != 0) {
        std::cerr << "lodgecraft: " << replay.run.error << "\n";
        return replay.run.exitCode;
    }
    if (!replay.completed) {
        std::cerr << fmt::format("lodgecraft: the replay was closed after {} of {} frames\n", replay.run.frames, recording.frames.size());
        // Signal 15 gives 143, while closing the window by hand counts as success.
        if (const int signal = QuitSignals::Requested()) return 128 + signal;
        return 0;
    }
    // The game goes first, so anything it writes to the store while closing is part of the commit.
    game.reset();
    store.Commit();
    return FinishReplay(options, recording, replay.report);
}

}  // namespace Lodgecraft::App
