/*
 * Declares the windowed run's options on a CLI11 app and binds each to a field of
 * WindowCommandLine. The fields are written when the app parses, so the struct must outlive the
 * parse; an option not given leaves its field's default.
 */
#include "app/window/WindowCommandLine.h"

#include <CLI/CLI.hpp>

#include "app/OptionChecks.h"

namespace Lodgecraft::App {

void AddWindowOptions(CLI::App& app, WindowCommandLine& out) {
    app.add_flag("--fullscreen", out.fullscreen, "Open fullscreen (F11 switches at any time)");
    app.add_option("--width", out.width, "Window width in points (default 540)")->check(WholeNumber(64, 16384));
    app.add_option("--height", out.height, "Window height in points (default 960)")->check(WholeNumber(64, 16384));
    app.add_flag("--mute", out.mute, "Play without opening the sound device");
    app.add_option("--fps", out.fps, "Frames a second to pace the window to (default: what the game asks, 60)")->check(WholeNumber(1, 1000));
    auto* shot = app.add_option("--screenshot", out.screenshotPath, "Write a PNG of the window to FILE, then end the game")
                     ->check(OutputFile(false));
    // A screenshot is of the window: a headless run has none.
    if (CLI::Option* headless = app.get_option_no_throw("--headless")) shot->excludes(headless);
    // Giving a delay without --screenshot is a parse error.
    app.add_option("--screenshot-after", out.screenshotAfter, "Seconds of game time before the screenshot (default 0)")
        ->check(FiniteNumber(0, 1e9))
        ->needs(shot);
    app.add_option("--frame-stats", out.frameStatsPath, "Write the frame times and draw calls of the run to FILE (JSON)")
        ->check(OutputFile(false));
    app.add_flag("--real-time", out.realTime,
                 "Pace frames in real time also when nobody can see the window (offscreen), as when measuring frame times");
    // The leading "!" makes a negative flag: giving it stores false.
    app.add_flag("!--no-smooth-edges", out.smoothEdges,
                 "Draw without the screen-space edge smoothing that stands in for multisampling on a software rasteriser");
}

}  // namespace Lodgecraft::App
