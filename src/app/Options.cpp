#include "app/Options.h"

#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>

namespace Lodgecraft::App {

std::string AssetsDir() {
    if (const char* dir = std::getenv("LODGECRAFT_ASSETS"); dir && *dir) return dir;
    return std::string(LC_SOURCE_DIR) + "/assets";
}

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App app{"Lodgecraft: run a hotel from above. With no option the game opens in a window.", "lodgecraft"};
    app.set_version_flag("--version", std::string("lodgecraft ") + LC_VERSION);
    app.add_flag("--headless", out.headless, "Run without a window or sound, at a fixed frame time");
    app.add_option("--frames", out.frames, "Stop after N frames")
        ->check(CLI::Validator([](const std::string& v) { return v.empty() || v[0] == '-' ? std::string("must be 0 or more") : std::string(); }, "N"));
    app.add_option("--save", out.savePath,
                   "Save file to use (default: $XDG_DATA_HOME/lodgecraft/save.db); ':memory:' keeps nothing");
    app.add_option("--seed", out.seed, "Seed of the random generator (the same seed gives the same run)");
    app.add_option("--config", out.configPath, "Tuning record to play with (default: assets/config/game_configs.json)");
    app.add_option("--game-minutes", out.gameMinutes, "Stop after M minutes of game time")
        ->check(CLI::Validator([](const std::string& v) { return v.empty() || v[0] == '-' ? std::string("must be 0 or more") : std::string(); }, "M"));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "lodgecraft " << LC_VERSION << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "lodgecraft: " << e.what() << " (see --help)\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace Lodgecraft::App
