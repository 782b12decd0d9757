#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayDriver.h"
#include "app/ServicesHost.h"
#include "app/window/HotelDressing.h"
#include "app/window/WindowRunner.h"

namespace Engine {
class KeyValueStore;
}
namespace Lodgecraft::Content {
struct ContentAssets;
class HotelLevelController;
}  // namespace Lodgecraft::Content

namespace Lodgecraft::App {

class GameHost;
struct Options;
struct RecordingHeader;

// The game in a window: the same host as a headless run, on the window's input and the sound
// device, dressed for a person to play (HotelDressing), run by the WindowRunner. On quitting, money
// still on its way lands (the host's still finger holds the player, frames go undrawn) before the
// save is committed.
class WindowedGame {
public:
    // Opens the window and builds the hotel; null, with the reason in `error`, when either fails.
    static std::unique_ptr<WindowedGame> Open(const WindowRunOptions& options, Engine::KeyValueStore& store,
                                              std::shared_ptr<const Content::ContentAssets> assets, std::uint32_t seed,
                                              const ServicesOptions& services, bool autoplay, std::string* error,
                                              AutoplayDriver::Steering steering = AutoplayDriver::Steering::Pointer);
    // The level list (ContentAssets::LoadLevels): when a hotel is won and Next taken, the next one
    // is dressed in its turn (its HUD; the autoplay, if on, plays it and taps the panel's Next).
    static std::unique_ptr<WindowedGame> Open(const WindowRunOptions& options, Engine::KeyValueStore& store,
                                              std::vector<std::shared_ptr<const Content::ContentAssets>> levels, std::uint32_t seed,
                                              const ServicesOptions& services, bool autoplay, std::string* error,
                                              AutoplayDriver::Steering steering = AutoplayDriver::Steering::Pointer);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // Plays until the window closes or a limit is reached, then lets the money settle.
    WindowRunResult Run();

    WindowRunner& Runner() { return *m_Runner; }
    GameHost& Host() { return *m_Host; }
    Content::HotelLevelController& Level();
    const HotelDressing& Dressing() const { return m_Dressing; }

private:
    WindowedGame() = default;
    // Before each frame: follows the hotel being played and drives the autoplay.
    void BeforeStep();

    std::unique_ptr<WindowRunner> m_Runner;  // outlives the host: the scene's renderer lives here
    std::unique_ptr<GameHost> m_Host;
    std::unique_ptr<AutoplayDriver> m_Driver;
    std::unique_ptr<PanelTapper> m_Tapper;  // with the autoplay: taps Next on a won hotel's panel
    bool m_Autoplay = false;
    AutoplayDriver::Steering m_Steering = AutoplayDriver::Steering::Pointer;
    const Content::HotelLevelController* m_Dressed = nullptr;  // the hotel the HUD and driver are for
    HotelDressing m_Dressing;
};

// What Esc does before it pauses: closes the settings panel if open, else the upgrade menu while the
// hotel plays. True when it closed one. (A recorded session replays it from its "back" event.)
bool CloseTopPanel(GameHost& host, const HotelDressing& dressing);

// The settings' "Record this session": calls `startRecording` when clicked; inert, saying why, while
// a recording runs or when the save keeps nothing (it could not be copied for the replay).
void ConnectRecordButton(WindowedGame& game, bool recording, bool memorySave, std::function<void()> startRecording);

// `lodgecraft` with no --headless. Returns the exit code: 0, 1 when the screenshot could not be
// written, 2 when no window could be opened or the level did not come up.
// With `recording`, the session is recorded to options.recordPath and the report is its session report.
int RunWindowed(const Options& options, std::vector<std::shared_ptr<const Content::ContentAssets>> levels,
                Engine::KeyValueStore& store, const RecordingHeader* recording = nullptr);

}  // namespace Lodgecraft::App
