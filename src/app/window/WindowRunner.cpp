/*
 * Plays a scene in a window, frame by frame. Open makes the window, renderer and mode switch,
 * Attach gives the scene its input, sound and drawing, and Run repeats the cycle of reading
 * events, stepping, measuring and waiting until something ends it. HandleEvents sorts the events:
 * all of them land in m_FrameEvents, and those the game may see go on to m_GameEvents, the list
 * its input source was built on. Pausing stops game time but not the frames, so the pause screen
 * can be drawn and left. A screenshot run goes through FastForward first, which shares its result
 * and its quit flag with Run.
 */
#include "app/window/WindowRunner.h"

#include <chrono>
#include <fstream>

#include "app/QuitSignals.h"
#include "app/window/WindowInputSource.h"
#include "app/window/WindowOverlays.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/FramePacing.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/display/WindowModeSwitch.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputSource.h"
#include "platform/render/Painter2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/EventSystem.h"

namespace Lodgecraft::App {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// F11, or Alt with Return or the keypad's Enter (scan codes are USB usage ids).
bool IsFullscreenKey(const Engine::WindowEvent& e) {
    constexpr int kF11 = 68, kReturn = 40, kKeypadEnter = 88;
    // F11 counts whatever modifiers are held; either Enter key needs Alt, so a plain Return stays
    // an ordinary key.
    return e.scanCode == kF11 || ((e.scanCode == kReturn || e.scanCode == kKeypadEnter) && (e.modifiers & Engine::kModAlt));
}

// A finger arrives as TouchDown, so a mouse press marked fromTouch is left out. Counted twice, one
// tap would end the pause with its first event and act on the game with its second.
bool IsPress(const Engine::WindowEvent& e) {
    return (e.type == Engine::WindowEventType::MouseDown && e.button == 1 && !e.fromTouch) ||
           e.type == Engine::WindowEventType::TouchDown;
}

}  // namespace

std::unique_ptr<WindowRunner> WindowRunner::Open(const WindowRunOptions& options, std::string* error) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<WindowRunner> runner(new WindowRunner());
    runner->m_Options = options;
    std::string reason;
    // The runner switches fullscreen itself (WindowModeSwitch), so the window's own keys are off.
    Engine::WindowOptions windowOptions = options.window;
    // Remembered before the copy is changed: HandleEvents consults the caller's wish through
    // m_FullscreenKeys.
    const bool fullscreenKeys = windowOptions.fullscreenKeys;
    windowOptions.fullscreenKeys = false;
    runner->m_Window = Engine::Window::Create(windowOptions, &reason);
    if (!runner->m_Window) {
        if (error) *error = reason;
        return nullptr;
    }
    runner->m_Renderer = Engine::Renderer::Create(*runner->m_Window, options.renderer, &reason);
    if (!runner->m_Renderer) {
        if (error) *error = reason;
        return nullptr;
    }
    const std::string device = runner->m_Renderer->Description();
    const bool software = device.find("llvmpipe") != std::string::npos || device.find("softpipe") != std::string::npos ||
                          device.find("SwiftShader") != std::string::npos;
    if (software && options.lighterOnSoftwareGl && options.renderer.msaaSamples > 1) {
        Engine::RendererOptions lighter = options.renderer;
        lighter.msaaSamples = 0;
        // The first renderer is destroyed before the second is made, so that two never share the
        // window. If the second cannot be made, Open gives up and does not go back to the first.
        runner->m_Renderer.reset();
        runner->m_Renderer = Engine::Renderer::Create(*runner->m_Window, lighter, &reason);
        if (!runner->m_Renderer) {
            if (error) *error = reason;
            return nullptr;
        }
        Engine::Log::Info("Drawing without multisampling: the GL here rasterises on the processor");
    }
    runner->m_FullscreenKeys = fullscreenKeys;
    runner->m_ModeSwitch = std::make_unique<Engine::WindowModeSwitch>(*runner->m_Window, glm::ivec2(options.window.width, options.window.height),
                                                                      options.window.fullscreen);
    const bool unseen = runner->m_Window->VideoDriver() == "offscreen" || options.window.hidden;
    // An explicit choice wins over the guess: RealTime stays real time even on a hidden window.
    runner->m_FixedStep = options.clock == WindowClock::FixedStep || (options.clock == WindowClock::Auto && unseen);
    Engine::Log::Info("Window: {} on '{}', {}", runner->m_Renderer->Description(), runner->m_Window->VideoDriver(),
                      runner->m_FixedStep ? "fixed steps (nobody watches)" : "real time");
    return runner;
}

WindowRunner::~WindowRunner() {
    // The renderer's GL objects go before the context.
    m_ModeSwitch.reset();
    m_Renderer.reset();
    m_Window.reset();
}

void WindowRunner::Attach(Engine::Scene& scene) {
    m_Scene = &scene;
    // The window's input, with whatever source the scene had kept beside it (the host's script).
    Engine::Input* input = scene.GetSystem<Engine::Input>();
    if (!input) input = &scene.AddSystem<Engine::Input>();
    if (!m_InputSwitch) {
        auto window = std::make_unique<Engine::SdlInputSource>(*m_Window, m_GameEvents);
        // m_Source and m_InputSwitch are plain pointers to objects that the scene's Input owns
        // from here on. They must not be used once that Input or its source is gone.
        m_Source = window.get();
        // SetSource(nullptr) hands back the source the scene had, so it lives on inside the
        // combined one instead of being lost when that is set below.
        auto both = std::make_unique<WindowInputSource>(std::move(window), input->SetSource(nullptr));
        m_InputSwitch = both.get();
        m_InputSwitch->UseHostSource(m_Options.hostInput);
        input->SetSource(std::move(both));
    }
    if (!scene.GetSystem<Engine::EventSystem>()) scene.AddSystem<Engine::EventSystem>(*input);
    if (!scene.GetSystem<Engine::AudioSystem>()) {
        if (m_Options.sound) {
            scene.AddSystem<Engine::AudioSystem>(Engine::SdlAudioBackend::Open());
        } else {
            scene.AddSystem<Engine::AudioSystem>();
        }
    }
    m_RenderSystem = scene.GetSystem<Engine::RenderSystem>();
    if (!m_RenderSystem) m_RenderSystem = &scene.AddSystem<Engine::RenderSystem>(*m_Renderer, *m_Window);
}

double WindowRunner::FrameSeconds() const {
    // The first positive rate wins: the override, then the game's request, then targetFps. With no
    // override, a request of 30 and a targetFps of 60 give 1/30 s. An override of 0 falls through
    // to the game's request, and 0 is returned when no rate is positive, which means unpaced.
    int fps = m_Options.fpsOverride.value_or(0);
    if (fps <= 0 && targetFrameRate) fps = targetFrameRate();
    if (fps <= 0) fps = m_Options.targetFps;
    return fps > 0 ? 1.0 / fps : 0.0;
}

void WindowRunner::SetPaused(bool paused) {
    // A repeated call has to stop here: a second pause would save the time scale 0 as the one to
    // go back to, and the game would stay frozen after resuming.
    if (paused == m_Paused || !m_Scene) return;
    m_Paused = paused;
    Engine::Time& time = m_Scene->GetTime();
    if (paused) {
        m_TimeScaleBeforePause = time.TimeScale();
        time.SetTimeScale(0);
        // Sounds run on the unscaled clock, so they are held one by one.
        m_HeldSounds.clear();
        for (Engine::AudioSource* s : m_Scene->FindObjectsOfType<Engine::AudioSource>()) {
            // Sounds that are already silent are not noted, so one the game paused itself stays
            // paused when play goes on.
            if (!s->IsPlaying()) continue;
            s->Pause();
            m_HeldSounds.emplace_back(s);
        }
        if (m_Source) m_Source->SetSuspended(true);
        // Cancels a resume still waiting for its frame. After a resume and a new pause within one
        // frame, HandleEvents would otherwise give the input back to a paused game.
        m_ResumeNextFrame = false;
    } else {
        time.SetTimeScale(m_TimeScaleBeforePause);
        for (const auto& held : m_HeldSounds) {
            // A sound destroyed during the pause gives null here and is passed over.
            if (Engine::AudioSource* s = held.Get()) s->UnPause();
        }
        m_HeldSounds.clear();
        // The input comes back from the next frame on, so the tap that played on is not the game's.
        m_ResumeNextFrame = true;
    }
    OnPauseChanged.Invoke(paused);
}

void WindowRunner::HandleEvents(bool& quit) {
    if (m_ResumeNextFrame) {
        if (m_Source) m_Source->SetSuspended(false);
        m_ResumeNextFrame = false;
    }
    m_FrameEvents = m_Window->Events();
    if (injectEvents && m_Scene) injectEvents(m_Scene->GetTime().GameTimeExact(), m_FrameEvents);
    // The input source was given this vector in Attach, so it is emptied and refilled, not
    // replaced.
    m_GameEvents.clear();
    for (const Engine::WindowEvent& e : m_FrameEvents) {
        switch (e.type) {
            case Engine::WindowEventType::Quit: quit = true; break;
            case Engine::WindowEventType::KeyDown:
                // Key repeats are ignored, or holding Esc would flip the pause on and off. While
                // paused Esc plays on without asking takeBack; otherwise takeBack has the first
                // say, and the pause follows if it declines.
                if (Engine::SdlInputSource::KeyFromScanCode(e.scanCode) == Engine::KeyCode::Escape && !e.repeat) {
                    if (m_Paused) SetPaused(false);
                    else if (!(takeBack && takeBack())) SetPaused(true);
                }
                if (m_FullscreenKeys && !e.repeat && IsFullscreenKey(e)) m_ModeSwitch->Toggle();
                break;
            case Engine::WindowEventType::FocusLost:
                // With fixed steps the focus is ignored: a pause stops game time, and a run that
                // nobody watches would then not reach its gameSeconds limit.
                if (m_Options.pauseOnFocusLoss && !m_FixedStep) SetPaused(true);
                break;
            default: break;
        }
        if (IsPress(e)) {
            // The press that ends a pause is used up by it. It goes neither to takePress nor to
            // the game, so a tap on a banner under the pause screen just resumes.
            if (m_Paused) {
                SetPaused(false);
                continue;
            }
            if (takePress && takePress(e.position)) continue;
        }
        m_GameEvents.push_back(e);
    }
    // The flag is set in this method but not cleared, so a close seen during FastForward also
    // keeps Run's loop from starting.
    if (m_Window->ShouldClose()) quit = true;
    if (QuitSignals::Requested()) quit = true;  // a terminal's signal closes the game as the window does
}

void WindowRunner::FastForward(Engine::Scene& scene, double untilSeconds, WindowRunResult& result, bool& quit) {
    // Written so that NaN returns too. With screenshotAfter at 1, the caller passes 1 - 2 = -1 and
    // every frame is drawn.
    if (!(untilSeconds > 0)) return;
    // Undrawn and unpaced at the headless frame time, so the moment is the one a headless run
    // reaches; the window's events are still read (a close ends it, pause keys are honoured).
    const bool wasDrawing = m_RenderSystem->enabled;
    m_RenderSystem->enabled = false;
    // Stops before the step that would reach the moment. For a screenshot at 10 s the target is 8
    // s: from 0 and at normal time scale, 479 steps reach about 7.983 s, and the drawn loop takes
    // over there.
    while (!quit && scene.GetTime().GameTimeExact() + kFastFrameSeconds < untilSeconds - 1e-9) {
        m_Window->PumpEvents();
        HandleEvents(quit);
        if (quit) break;
        if (beforeStep) beforeStep(scene);
        scene.Step(kFastFrameSeconds);
        ++result.frames;
        // The run's limits hold here as well. Reaching one sets quit, so Run draws nothing and no
        // screenshot is requested.
        if (m_Options.frames && result.frames >= *m_Options.frames) quit = true;
        if (m_Options.gameSeconds && scene.GetTime().GameTimeExact() >= *m_Options.gameSeconds - 1e-9) quit = true;
    }
    m_RenderSystem->enabled = wasDrawing;
    m_FastForwardedFrames = result.frames;
}

WindowRunResult WindowRunner::Run(Engine::Scene& scene, Engine::KeyValueStore* store) {
    WindowRunResult result;
    if (m_Scene != &scene) Attach(scene);
    // Subscribed here, after the host's overlays, so the pause screen covers them.
    if (!m_PauseOverlay) {
        m_PauseOverlay = true;
        m_RenderSystem->DrawOverlay.Subscribe([this](Engine::Painter2D& p) {
            if (m_Paused) WindowOverlays::DrawPause(p, WindowOverlays::PixelsPerUnit(glm::vec2(p.Width(), p.Height())));
        });
    }

    const bool wantShot = !m_Options.screenshotPath.empty();
    bool shotRequested = false;
    bool quit = false;
    if (wantShot) FastForward(scene, m_Options.screenshotAfter - kDrawnLeadSeconds, result, quit);
    // Taken after the fast-forward, so that the time it took does not enter the first real-time
    // step, which is close to 0.
    Clock::time_point previousStart = Clock::now();
    while (!quit) {
        const Clock::time_point start = Clock::now();
        m_Window->PumpEvents();
        HandleEvents(quit);
        if (quit) break;

        const double period = FrameSeconds();
        // Fixed steps need a positive length, so an unpaced run uses 1/60 s. In real time the step
        // is the time between the starts of two frames, including the wait.
        double dt = m_FixedStep ? (period > 0 ? period : 1.0 / 60.0) : Seconds(start - previousStart);
        if (frameStep) {
            const std::optional<double> step = frameStep();
            if (!step) break;
            dt = *step;
        }
        const double interval = Seconds(start - previousStart);
        previousStart = start;
        // Requested before the step that reaches the moment, because the drawing happens inside
        // Step. At 9.99 s with a step of 1/60 s, the frame ending near 10.007 s is the one saved
        // for a moment of 10 s.
        if (wantShot && !shotRequested && scene.GetTime().GameTimeExact() + dt >= m_Options.screenshotAfter - 1e-9) {
            m_RenderSystem->RequestScreenshot(m_Options.screenshotPath);
            shotRequested = true;
        }
        if (beforeStep) beforeStep(scene);
        scene.Step(dt);
        ++result.frames;
        const Engine::RenderStats& drawn = m_Renderer->Stats();
        // The first value is the work of this frame without the wait, the second the time since
        // the previous start. The run's first frame has no predecessor, so it reports 0.
        result.stats.Add(Seconds(Clock::now() - start), result.frames > 1 ? interval : 0.0, drawn.drawCalls, drawn.instances,
                         drawn.triangles);

        if (shotRequested) {
            result.screenshotSaved = m_RenderSystem->LastScreenshotSaved();
            // A failed write changes the exit code but still leaves through the break, so the
            // commit and the frame times below are not skipped.
            if (!result.screenshotSaved) {
                result.exitCode = 1;
                result.error = "the screenshot could not be written to " + m_Options.screenshotPath + "; choose a folder that exists";
            }
            break;
        }
        if (m_Options.frames && result.frames >= *m_Options.frames) break;
        // The small tolerance absorbs rounding: sixty steps of 1/60 s may add up to slightly less
        // than 1 s, which would cost an extra frame.
        if (m_Options.gameSeconds && scene.GetTime().GameTimeExact() >= *m_Options.gameSeconds - 1e-9) break;

        // The wait counts from the frame's start, so the work already done is part of the period:
        // at 60 frames a second, 10 ms of work leave about 6.7 ms.
        if (!m_FixedStep) Engine::WaitForNextFrame(start, frameStep ? dt : period);
    }
    result.gameSeconds = scene.GetTime().GameTimeExact();
    if (store) store->Commit();
    Engine::Log::Info("Window run: {}", result.stats.Describe());
    if (!m_Options.frameStatsPath.empty()) {
        std::ofstream out(m_Options.frameStatsPath);
        out << result.stats.ToJson() << "\n";
        // Checked after writing, so it catches a file that did not open as well as a failed write.
        // The exit code stays as it was.
        if (!out) Engine::Log::Warning("Could not write the frame times to {}; choose a folder that exists", m_Options.frameStatsPath);
    }
    return result;
}

}  // namespace Lodgecraft::App
