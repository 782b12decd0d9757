#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayDriver.h"
#include "app/window/WindowCommandLine.h"

namespace Lodgecraft::App {

// What the command line asked for.
struct Options {
    enum class Autoplay { Off, Play, Idle };
    enum class Command { Run, NameSavedObjects, Sample, Balance };
    // The longest run asked for: about 69 days of game time, at 60 frames a second.
    static constexpr double kMaxGameMinutes = 100'000;
    static constexpr std::int64_t kMaxFrames = 360'000'000;

    Command command = Command::Run;
    bool headless = false;
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::string savePath;                // empty: the default save; ":memory:": none
    std::uint32_t seed = 1;
    std::string configPath;              // empty: the starting hotel's own tuning record
    std::optional<int> startLevel;       // start in this hotel (1 = the first); none: where the save is
    std::optional<double> gameMinutes;   // stop after this much game time
    std::string reportPath;              // empty: no report
    std::string wealthLogPath;           // empty: none; headless runs only
    Autoplay autoplay = Autoplay::Off;
    AutoplayDriver::Steering autoplayInput = AutoplayDriver::Steering::Pointer;  // how the autoplay steers
    WindowCommandLine window;  // read only when the game opens its window

    // recording and replay (docs/recording.md)
    std::string recordPath;            // empty: no recording
    std::string replayPath;            // empty: play, do not replay
    bool replayAnyway = false;         // play a recording of another version or content, with a warning
    std::vector<double> screenshotAt;  // replay in the window: pictures at these game seconds

    // services
    std::string analyticsDir;             // empty: "analytics" beside the save
    std::string analytics;                // "file", "log", "none"; empty: file (none with a ':memory:' save)
    bool noAds = false;
    std::string servicesSettingsPath;     // empty: $XDG_CONFIG_HOME/lodgecraft/services.json
    std::string remoteSettingsPath;       // empty: no remote values

    // name-saved-objects
    std::string levelPath;
    bool checkOnly = false;  // report the names that would change, write nothing

    // sample
    std::string sampleName;
    bool listSamples = false;
    std::string screenshotPath;  // sample: write the last frame there (with --frames)

    // balance: every (tuning record, seed) pair played headless, compared on one page
    struct Balance {
        std::vector<std::string> configs;  // empty: the shipped tuning record
        int seeds = 16;
        std::uint32_t firstSeed = 1;
        int gameMinutes = 60;
        bool idle = false;       // the player stands still; only staff work
        int jobs = 0;            // 0: one per core
        std::string outDir;
        std::string startSave;   // a save every run starts from (copied; never written)
        int hire = 0;            // staff ranks marked hired in every run's save before it starts
        int level = 1;           // the hotel every run plays (its own tuning record unless --config)
        double runTimeout = 0;   // wall seconds before a run counts as stalled; 0: from the game minutes
    } balance;
};

// Where the game's data files are: $LODGECRAFT_ASSETS, else share/lodgecraft/assets beside an
// installed game's bin/, else the source tree's assets/.
std::string AssetsDir();

// Parses the command line. Returns the exit code to end with at once (help, version, errors),
// or nothing to go on with `out` filled. Errors are one line on standard error.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace Lodgecraft::App
