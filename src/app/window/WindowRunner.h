#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/window/FrameStats.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/WindowEvent.h"

namespace Engine {
class AudioSource;
class KeyValueStore;
class RenderSystem;
class Scene;
class SdlInputSource;
class WindowModeSwitch;
}  // namespace Engine

namespace Lodgecraft::App {

class WindowInputSource;

enum class WindowClock {
    Auto,       // real time in a window someone can see; fixed steps when nobody can (offscreen, hidden)
    RealTime,   // game time follows the wall clock, frames paced to the target rate
    FixedStep,  // every frame is 1 / target rate of game time, run as fast as it goes
};

struct WindowRunOptions {
    Engine::WindowOptions window;  // portrait 540 x 960, resizable, vsync off
    Engine::RendererOptions renderer;
    int targetFps = 60;  // when the game asks for no rate; 0 or less: unpaced
    std::optional<int> fpsOverride;  // wins over the game's request (the command line's --fps)
    WindowClock clock = WindowClock::Auto;
    bool sound = true;   // false: the silent output
    bool pauseOnFocusLoss = true;
    // The game plays from the scene's own input source (an autoplay driver's), not the window's.
    bool hostInput = false;
    // On a software rasteriser (llvmpipe and the like) multisampling costs more than the rest of the
    // frame: it is left out there, unless this is false.
    bool lighterOnSoftwareGl = true;
    std::string screenshotPath;   // written, then the run ends
    double screenshotAfter = 0;   // seconds of game time
    std::optional<std::int64_t> frames;
    std::optional<double> gameSeconds;
    std::string frameStatsPath;   // the frame times as JSON, written at the end
};

struct WindowRunResult {
    int exitCode = 0;
    std::string error;
    bool screenshotSaved = false;
    std::int64_t frames = 0;
    double gameSeconds = 0;
    FrameStats stats;
};

// The game in a window: owns the Window and the Renderer, makes a scene playable in it (Attach),
// then runs its frames (Run) until the window closes or a limit is reached:
// - frames are paced to the game's target rate (`targetFrameRate`, else options.targetFps) with
//   vertical sync off;
// - Esc, and losing the focus, pause the game: time scale 0, every playing sound held, the input
//   kept from the game, a pause screen drawn; Esc or a tap plays on;
// - F11 (or Alt+Enter) toggles fullscreen: the window covers its display and comes back to its
//   size and place (WindowModeSwitch); the renderer draws at whatever size the window has;
// - a screenshot is written once the game time reaches screenshotAfter, and the run ends; the
//   frames until shortly before it run undrawn at the headless frame time (FastForward);
// - the store is committed on the way out.
// The host builds the scene between Attach and Run, with the same code as a headless run; systems
// that Attach added are not added again (look them up with GetSystem).
class WindowRunner {
public:
    // Null, with the reason in `error`, when no window or renderer can be made.
    static std::unique_ptr<WindowRunner> Open(const WindowRunOptions& options, std::string* error = nullptr);
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Adds what a scene needs to be played here, unless it has them: Input fed by the window
    // (SdlInputSource; a source the scene's Input already has is kept beside it, for the host's
    // autoplay driver and money settling: see InputSwitch), the EventSystem, an AudioSystem on the
    // sound device (silent if none), the RenderSystem.
    void Attach(Engine::Scene& scene);
    // Runs frames until the window closes, a limit is reached or the screenshot is written.
    WindowRunResult Run(Engine::Scene& scene, Engine::KeyValueStore* store);

    // Asked every frame: the game's frame rate request (0 or less: options.targetFps).
    std::function<int()> targetFrameRate;
    // Asked for every press: true when the host takes it (a tap on an advertisement), so that the
    // game never sees it.
    std::function<bool(glm::vec2 screenPoint)> takePress;
    // Asked when Esc is pressed while the game plays: true when the game took it to close a panel
    // it has open (settings, the upgrade menu), so that Esc backs out of a panel before it pauses.
    std::function<bool()> takeBack;
    // Called every frame after the window's events are read, with the game time and the events:
    // a host may add events (a recorded session, a test's scripted pointer) that then go the same
    // way as the window's own (pause keys, taken presses, the game's input).
    std::function<void(double gameTime, std::vector<Engine::WindowEvent>& events)> injectEvents;
    // When set, asked every frame for its step in seconds, which wins over the clock and paces the
    // frame (a replayed session's recorded steps); nothing ends the run.
    std::function<std::optional<double>()> frameStep;
    // Called every frame right before the scene steps (an autoplay driver choosing its input).
    std::function<void(Engine::Scene& scene)> beforeStep;
    // Raised with true when the game pauses and false when it plays on.
    Engine::Event<bool> OnPauseChanged;

    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    bool FixedStep() const { return m_FixedStep; }
    // Frames a screenshot run stepped undrawn before it began to draw.
    std::int64_t FastForwardedFrames() const { return m_FastForwardedFrames; }

    // A screenshot run simulates undrawn, at the headless frame time, up to this long before its
    // moment, and draws only from there (enough for poses, blends and effects to settle).
    static constexpr double kDrawnLeadSeconds = 2.0;
    static constexpr double kFastFrameSeconds = 1.0 / 60.0;

    Engine::Window& GetWindow() { return *m_Window; }
    Engine::WindowModeSwitch& ModeSwitch() { return *m_ModeSwitch; }
    Engine::Renderer& GetRenderer() { return *m_Renderer; }
    Engine::RenderSystem* GetRenderSystem() const { return m_RenderSystem; }
    // Chooses between the window's input and the host's (after Attach).
    WindowInputSource* InputSwitch() const { return m_InputSwitch; }
    const WindowRunOptions& Options() const { return m_Options; }

private:
    WindowRunner() = default;
    void HandleEvents(bool& quit);
    double FrameSeconds() const;
    // Steps the scene undrawn at the headless frame time until `untilSeconds` of game time.
    void FastForward(Engine::Scene& scene, double untilSeconds, WindowRunResult& result, bool& quit);

    WindowRunOptions m_Options;
    std::unique_ptr<Engine::Window> m_Window;
    std::unique_ptr<Engine::Renderer> m_Renderer;
    std::unique_ptr<Engine::WindowModeSwitch> m_ModeSwitch;
    bool m_FullscreenKeys = true;
    Engine::Scene* m_Scene = nullptr;
    Engine::RenderSystem* m_RenderSystem = nullptr;
    Engine::SdlInputSource* m_Source = nullptr;  // the window's input
    WindowInputSource* m_InputSwitch = nullptr;
    std::vector<Engine::WindowEvent> m_FrameEvents;  // the window's events and the injected ones
    std::vector<Engine::WindowEvent> m_GameEvents;   // those the game may see
    bool m_FixedStep = false;
    std::int64_t m_FastForwardedFrames = 0;
    bool m_Paused = false;
    bool m_ResumeNextFrame = false;
    bool m_PauseOverlay = false;
    float m_TimeScaleBeforePause = 1;
    std::vector<Engine::Ref<Engine::AudioSource>> m_HeldSounds;
};

}  // namespace Lodgecraft::App
