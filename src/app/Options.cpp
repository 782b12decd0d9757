/*
 * Turns the command line into an Options record and finds the folder of the game's data.
 * ParseOptions works in three steps: it registers the options with their checks and mutual
 * exclusions, lets CLI11 parse, then translates what could not be bound directly (subcommands and
 * mode names) into enums. Most options are bound by reference to fields of `out`, so the defaults
 * in Options are what remains when an option is not given. When an exit code comes back, `out` may
 * be partly filled and should not be used.
 */
#include "app/Options.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/OptionChecks.h"
#include "platform/core/ExecutablePath.h"

namespace Lodgecraft::App {

std::string AssetsDir() {
    // A variable that is set but empty counts as not set.
    if (const char* dir = std::getenv("LODGECRAFT_ASSETS"); dir && *dir) return dir;
    // An installed (or installed and moved) game keeps its data at ../share/lodgecraft/assets from
    // its bin/ folder; a build tree falls back to the sources it was built from.
    const std::filesystem::path exe = Engine::ExecutablePath();
    if (!exe.empty()) {
        // Two steps up from the executable: /opt/game/bin/lodgecraft gives
        // /opt/game/share/lodgecraft/assets.
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "lodgecraft" / "assets";
        std::error_code error;
        // The folder counts only if the first level is in it, so an unrelated or empty folder does
        // not hide the source tree's data. With an error code given, a failed lookup is just false
        // and throws nothing.
        if (std::filesystem::is_regular_file(installed / "levels" / "level1.json", error)) return installed.string();
    }
    return std::string(LC_SOURCE_DIR) + "/assets";
}

// The exit codes are 0 after help or version and 2 for a refused command line; nullopt is the only
// result that lets the game start.
std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App app{"Lodgecraft: run a hotel from above. With no option the game opens in a window.", "lodgecraft"};
    app.set_version_flag("--version", std::string("lodgecraft ") + LC_VERSION);
    app.add_flag("--headless", out.headless, "Run without a window or sound, at a fixed frame time, as fast as the CPU allows");
    // The check sees the raw text, so the bounds hold before the value reaches the field's type.
    app.add_option("--frames", out.frames, "Stop after N frames")->check(WholeNumber(0, Options::kMaxFrames));
    app.add_option("--save", out.savePath,
                   "Save file to use (default: $XDG_DATA_HOME/lodgecraft/save.db); ':memory:' keeps nothing");
    app.add_option("--seed", out.seed, "Seed of the random generator (the same seed, save and input give the same run)")
        ->check(WholeNumber(0, UINT32_MAX));
    app.add_option("--config", out.configPath,
                   "Tuning record of the hotel the game starts in (default: the hotel's own, assets/config/game_configs*.json)");
    app.add_option("--level", out.startLevel,
                   "Start in hotel N (1 = the first): the hotels before it are recorded as won in the save")
        ->check(WholeNumber(1, 99));
    app.add_option("--game-minutes", out.gameMinutes, "Stop after M minutes of game time")
        ->check(FiniteNumber(0, Options::kMaxGameMinutes));
    app.add_option("--report", out.reportPath, "Write a JSON report of the run to FILE ('-': standard output)")
        ->check(OutputFile(true));
    app.add_option("--wealth-log", out.wealthLogPath,
                   "Headless: write the hotel's wealth and the money in flight to FILE whenever they change, each "
                   "line 'FRAME WEALTH IN-FLIGHT' written before the save commits that frame (for crash tests)");
    app.add_option("--analytics-dir", out.analyticsDir,
                   "Folder of the analytics files, one JSON line per event (default: 'analytics' beside the save)");
    app.add_option("--analytics", out.analytics,
                   "Where analytics events go: 'file' (the default), 'log' or 'none' (the default with a ':memory:' save)")
        ->check(CLI::IsMember({"file", "log", "none"}));
    app.add_flag("--no-ads", out.noAds, "Show no banner and no interstitial");
    app.add_option("--services-settings", out.servicesSettingsPath,
                   "JSON file of the analytics keys (default: $XDG_CONFIG_HOME/lodgecraft/services.json); the environment wins");
    app.add_option("--remote-settings", out.remoteSettingsPath, "JSON file of the remote settings to play with");
    // Read into a local text, as the field is an enum; it is translated after the parse.
    // expected(0, 1) lets --autoplay stand without a value.
    std::string autoplay;
    auto* autoplayOption = app.add_option("--autoplay", autoplay,
                                          "Play by itself through the joystick ('play', the default) or stand still ('idle')")
                               ->expected(0, 1)
                               ->check(CLI::IsMember({"", "play", "idle"}));
    // The text starts as the name of the default already in `out`, so leaving the option out
    // translates back to that same default.
    std::string autoplayInput = AutoplayDriver::SteeringName(out.autoplayInput);
    app.add_option("--autoplay-input", autoplayInput,
                   "How the autoplay steers: 'pointer' (a drag, the default), 'keys' (W, A, S, D) or 'stick' (a game controller's)")
        ->check(CLI::IsMember({"pointer", "keys", "stick"}))
        ->needs(autoplayOption);

    AddWindowOptions(app, out.window);

    // '-' is refused here, as RecordingWriter::Open refuses it again when it opens the file.
    auto* record = app.add_option("--record", out.recordPath,
                                  "Record the session to FILE (JSON lines: the input of every frame, the seed, version, content "
                                  "hashes, and a copy of the save beside it as FILE.save.db)")
                       ->check(OutputFile(false));
    // The exclusions below look options up by name, and CLI11 throws for a name not yet added, so
    // they must follow the options they name. An exclusion works both ways, whichever option is
    // typed first.
    auto* replay = app.add_option("--replay", out.replayPath,
                                  "Play a recorded session back (headless as fast as it goes, or in the window at its pace) and "
                                  "check that it ends as it did")
                       ->check(CLI::ExistingFile)
                       ->excludes(record)
                       ->excludes(autoplayOption);
    // The recording says how long, with which seed and from which save it was played.
    for (const char* name : {"--frames", "--game-minutes", "--seed", "--save", "--wealth-log", "--level"}) replay->excludes(name);
    // A recording starts from the save as it is on disk, so it cannot start in another hotel than the save's.
    record->excludes("--level");
    app.add_flag("--replay-anyway", out.replayAnyway,
                 "Replay a recording made by another version or with other content, with a warning instead of a refusal")
        ->needs(replay);
    // Bound to a vector, so each use adds a time, and the range check runs on each one.
    app.add_option("--screenshot-at", out.screenshotAt,
                   "Replay in the window: write a picture when the game time reaches SECONDS (repeatable; files "
                   "replay-at-SECONDSs.png in the current folder)")
        ->check(FiniteNumber(0, 1e9))
        ->needs(replay);

    // required() on LEVEL applies only when this subcommand is given; a plain run does not ask for
    // it.
    auto* naming = app.add_subcommand("name-saved-objects",
                                      "Give the level file's unlockable slots and money piles their save names, in hierarchy order");
    naming->add_option("LEVEL", out.levelPath, "The level file (JSON) to name; it is rewritten in place")->required();
    naming->add_flag("--check", out.checkOnly, "Only list the names that would change; exit 1 if any would");
    auto* sample = app.add_subcommand("sample", "Show one of the toolbox samples (patrol, thirdperson, tabs, list, bezier)");
    sample->fallthrough();  // --headless, --frames and --seed work after the name too
    // NAME is not marked required because --list works without it; that one of the two is present
    // is tested after the parse.
    sample->add_option("NAME", out.sampleName, "The sample to show");
    sample->add_flag("--list", out.listSamples, "Name the samples and exit");
    sample->add_option("--screenshot", out.screenshotPath, "With --frames: write the last frame of the window to FILE (PNG)")
        ->check(OutputFile(false));
    // Several names here repeat the main ones but fill out.balance: "balance --level 2" sets
    // balance.level and leaves startLevel alone, while a --level before the word "balance" sets
    // startLevel.
    auto* balance = app.add_subcommand("balance",
                                       "Play every tuning record with every seed headless, in parallel, and write a page of plots, "
                                       "milestones and warnings to compare them");
    balance->add_option("--config", out.balance.configs,
                        "Tuning record to compare (repeat for more; the first is the base of the differences; "
                        "default: the shipped one)");
    balance->add_option("--level", out.balance.level,
                        "The hotel every run plays, from a fresh start in it (default 1; --config then replaces its own "
                        "tuning record)")
        ->check(WholeNumber(1, 99));
    balance->add_option("--seeds", out.balance.seeds, "Seeds per tuning record (default 16)")->check(WholeNumber(1, 10000));
    balance->add_option("--first-seed", out.balance.firstSeed, "The first seed; the others follow it (default 1)")
        ->check(WholeNumber(0, UINT32_MAX));
    // Whole minutes only, unlike the main --game-minutes, because this field is an int.
    balance->add_option("--game-minutes", out.balance.gameMinutes, "Game minutes per run (default 60)")
        ->check(WholeNumber(1, 100000));
    std::string balanceAutoplay = "play";
    balance->add_option("--autoplay", balanceAutoplay,
                        "'play': the autoplay plays (the default); 'idle': the player stands still and only staff work "
                        "(hire them with --hire, and give them rooms with a --start-save)")
        ->check(CLI::IsMember({"play", "idle"}));
    // The field's 0 means one per core, but 0 cannot be typed: the range starts at 1, so leaving
    // the option out is the way to get it.
    balance->add_option("--jobs", out.balance.jobs, "Runs at once (default: one per core)")->check(WholeNumber(1, 1024));
    balance->add_option("--out", out.balance.outDir, "Folder for index.html, the plots and the raw timelines")->required();
    balance->add_option("--start-save", out.balance.startSave,
                        "A save file every run starts from (each run plays on its own copy; the file is left as it is)");
    balance->add_option("--hire", out.balance.hire,
                        "Mark the first N staff ranks hired in every run's save before it starts (with --start-save: on each "
                        "run's copy)")
        ->check(WholeNumber(0, 4));
    // As with --jobs, the default 0 lies outside the range and is had by leaving the option out.
    balance->add_option("--run-timeout", out.balance.runTimeout,
                        "Wall seconds after which a run that has not ended counts as stalled and is stopped (default: from "
                        "the game minutes)")
        ->check(FiniteNumber(1.0, 1e7));
    // CLI11 reports help and version by throwing. Both types derive from ParseError, so their
    // handlers must stand before its handler or they would be taken for errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "lodgecraft " << LC_VERSION << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        // Other exceptions that mean success, not failure, also carry exit code 0 and end here
        // with the help text.
        if (e.get_exit_code() == 0) {
            std::cout << app.help();
            return 0;
        }
        std::cerr << "lodgecraft: " << e.what() << " (see --help)\n";
        return 2;
    }
    // No subcommand is demanded, so without one the command stays Run.
    if (naming->parsed()) out.command = Options::Command::NameSavedObjects;
    if (sample->parsed()) {
        out.command = Options::Command::Sample;
        // Refused here because neither NAME nor --list alone could be marked required.
        if (out.sampleName.empty() && !out.listSamples) {
            std::cerr << "lodgecraft: sample: give a NAME or --list (see lodgecraft sample --help)\n";
            return 2;
        }
    }
    if (balance->parsed()) {
        out.command = Options::Command::Balance;
        // The local text starts as "play", so idle is set only when it was asked for.
        out.balance.idle = balanceAutoplay == "idle";
    }
    // Whether the option was given is told by its count, not by its text: with no value, or with
    // "play", the result is Play; without the option the field stays Off.
    if (autoplayOption->count() > 0) out.autoplay = autoplay == "idle" ? Options::Autoplay::Idle : Options::Autoplay::Play;
    // The names were checked during the parse; value_or only unwraps the optional, with the
    // default steering as its fallback.
    out.autoplayInput = AutoplayDriver::SteeringFromName(autoplayInput).value_or(AutoplayDriver::Steering::Pointer);
    return std::nullopt;
}

}  // namespace Lodgecraft::App
