#include "app/window/WindowCommandLine.h"

#include <CLI/CLI.hpp>

namespace Lodgecraft::App {

void AddWindowOptions(CLI::App& app, WindowCommandLine& out) {
    app.add_flag("--fullscreen", out.fullscreen, "Open fullscreen (F11 switches at any time)");
    app.add_option("--width", out.width, "Window width in points (default 540)")->check(CLI::Range(64, 16384));
    app.add_option("--height", out.height, "Window height in points (default 960)")->check(CLI::Range(64, 16384));
    app.add_flag("--mute", out.mute, "Play without opening the sound device");
    app.add_option("--fps", out.fps, "Frames a second to pace the window to (default: what the game asks, 60)")->check(CLI::Range(1, 1000));
    auto* shot = app.add_option("--screenshot", out.screenshotPath, "Write a PNG of the window to FILE, then end the game");
    // A screenshot is of the window: a headless run has none.
    if (CLI::Option* headless = app.get_option_no_throw("--headless")) shot->excludes(headless);
    app.add_option("--screenshot-after", out.screenshotAfter, "Seconds of game time before the screenshot (default 0)")
        ->check(CLI::Range(0.0, 1e9))
        ->needs(shot);
    app.add_option("--frame-stats", out.frameStatsPath, "Write the frame times and draw calls of the run to FILE (JSON)");
    app.add_flag("--real-time", out.realTime,
                 "Pace frames in real time also when nobody can see the window (offscreen), as when measuring frame times");
}

}  // namespace Lodgecraft::App
