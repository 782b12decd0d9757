#pragma once
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace Lodgecraft::App {

// The command line of the window: what only a windowed run reads.
struct WindowCommandLine {
    bool fullscreen = false;
    int width = 540;   // portrait, as on a phone
    int height = 960;
    bool mute = false;
    std::optional<int> fps;         // overrides the game's frame rate request
    std::string screenshotPath;     // written once screenshotAfter seconds of game time have passed; then the game ends
    double screenshotAfter = 0;
    std::string frameStatsPath;     // frame times and draw calls as JSON, at the end
    bool realTime = false;          // real time even where nobody watches (offscreen), to measure frames
    bool smoothEdges = true;        // the renderer's screen-space edge smoothing (where there is no multisampling)
};

void AddWindowOptions(CLI::App& app, WindowCommandLine& out);

}  // namespace Lodgecraft::App
