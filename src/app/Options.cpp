#include "app/Options.h"

#include <cstdlib>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/OptionChecks.h"

namespace Lodgecraft::App {

std::string AssetsDir() {
    if (const char* dir = std::getenv("LODGECRAFT_ASSETS"); dir && *dir) return dir;
    return std::string(LC_SOURCE_DIR) + "/assets";
}

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App app{"Lodgecraft: run a hotel from above. With no option the game opens in a window.", "lodgecraft"};
    app.set_version_flag("--version", std::string("lodgecraft ") + LC_VERSION);
    app.add_flag("--headless", out.headless, "Run without a window or sound, at a fixed frame time, as fast as the CPU allows");
    app.add_option("--frames", out.frames, "Stop after N frames")->check(WholeNumber(0, Options::kMaxFrames));
    app.add_option("--save", out.savePath,
                   "Save file to use (default: $XDG_DATA_HOME/lodgecraft/save.db); ':memory:' keeps nothing");
    app.add_option("--seed", out.seed, "Seed of the random generator (the same seed, save and input give the same run)")
        ->check(WholeNumber(0, UINT32_MAX));
    app.add_option("--config", out.configPath, "Tuning record to play with (default: assets/config/game_configs.json)");
    app.add_option("--game-minutes", out.gameMinutes, "Stop after M minutes of game time")
        ->check(FiniteNumber(0, Options::kMaxGameMinutes));
    app.add_option("--report", out.reportPath, "Write a JSON report of the run to FILE ('-': standard output)")
        ->check(OutputFile(true));
    app.add_option("--analytics-dir", out.analyticsDir,
                   "Folder of the analytics files, one JSON line per event (default: 'analytics' beside the save)");
    app.add_option("--analytics", out.analytics,
                   "Where analytics events go: 'file' (the default), 'log' or 'none' (the default with a ':memory:' save)")
        ->check(CLI::IsMember({"file", "log", "none"}));
    app.add_flag("--no-ads", out.noAds, "Show no banner and no interstitial");
    app.add_option("--services-settings", out.servicesSettingsPath,
                   "JSON file of the analytics keys (default: $XDG_CONFIG_HOME/lodgecraft/services.json); the environment wins");
    app.add_option("--remote-settings", out.remoteSettingsPath, "JSON file of the remote settings to play with");
    std::string autoplay;
    auto* autoplayOption = app.add_option("--autoplay", autoplay,
                                          "Play by itself through the joystick ('play', the default) or stand still ('idle')")
                               ->expected(0, 1)
                               ->check(CLI::IsMember({"", "play", "idle"}));

    AddWindowOptions(app, out.window);

    auto* naming = app.add_subcommand("name-saved-objects",
                                      "Give the level file's unlockable slots and money piles their save names, in hierarchy order");
    naming->add_option("LEVEL", out.levelPath, "The level file (JSON) to name; it is rewritten in place")->required();
    naming->add_flag("--check", out.checkOnly, "Only list the names that would change; exit 1 if any would");
    auto* sample = app.add_subcommand("sample", "Show one of the toolbox samples (patrol, thirdperson, tabs, list, bezier)");
    sample->fallthrough();  // --headless, --frames and --seed work after the name too
    sample->add_option("NAME", out.sampleName, "The sample to show");
    sample->add_flag("--list", out.listSamples, "Name the samples and exit");
    sample->add_option("--screenshot", out.screenshotPath, "With --frames: write the last frame of the window to FILE (PNG)")
        ->check(OutputFile(false));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "lodgecraft " << LC_VERSION << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            std::cout << app.help();
            return 0;
        }
        std::cerr << "lodgecraft: " << e.what() << " (see --help)\n";
        return 2;
    }
    if (naming->parsed()) out.command = Options::Command::NameSavedObjects;
    if (sample->parsed()) {
        out.command = Options::Command::Sample;
        if (out.sampleName.empty() && !out.listSamples) {
            std::cerr << "lodgecraft: sample: give a NAME or --list (see lodgecraft sample --help)\n";
            return 2;
        }
    }
    if (autoplayOption->count() > 0) out.autoplay = autoplay == "idle" ? Options::Autoplay::Idle : Options::Autoplay::Play;
    return std::nullopt;
}

}  // namespace Lodgecraft::App
