#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/window/WindowRunner.h"

namespace Engine {
class KeyValueStore;
}
namespace Lodgecraft::Content {
struct ContentAssets;
}

namespace Lodgecraft::App {

class GameHost;
class WindowedGame;
struct Options;
struct Recording;
struct RecordedEvent;

// `lodgecraft --replay FILE`: plays a recorded session back through the same input path, on a
// copy of the save it started from (the player's save is never touched), headless as fast as the
// processor goes or in the window at its recorded pace, and compares the report it ends with to
// the recorded one. Exit codes: 0 reproduced, 2 the recording cannot be used (unreadable, another
// version or other content without --replay-anyway), 5 the replay ended otherwise than the recording.
int RunReplay(const Options& options);

// Plays the recording's frames in a loaded host, headless (dressed as the window was when the
// session was played in one); the session report it ends with.
nlohmann::ordered_json ReplayFrames(GameHost& host, const Recording& recording);

// Plays the recording in an open window game at its recorded pace (as fast as it goes where nobody
// watches), with pictures when the game time reaches each of `shots`. The report only when it
// played to the end (not closed before).
struct WindowReplay {
    WindowRunResult run;
    bool completed = false;
    nlohmann::ordered_json report;
};
WindowReplay ReplayInWindow(WindowedGame& game, const Recording& recording, std::vector<double> shots = {});

// --replay in a window, on a save prepared for it: the exit code as RunReplay's.
int ReplayWindowed(const Options& options, const Recording& recording, std::vector<std::shared_ptr<const Content::ContentAssets>> levels,
                   Engine::KeyValueStore& store);

// The end of a replay: writes the report asked for and compares it with the recorded one (the exit
// code as RunReplay's).
int FinishReplay(const Options& options, const Recording& recording, const nlohmann::ordered_json& report);

// A recorded press on the advertisement, made again.
void PressRecordedAd(GameHost& host, const RecordedEvent& e);

// Why the recording does not fit this game (another version, other content), one reason a line;
// empty when it fits.
std::vector<std::string> RecordingMismatches(const Recording& recording, const std::string& configPath);

// The fields in which two reports differ, as "field: recorded A, replayed B" (nested fields by
// their path, "rooms.unlocked"); empty when they are the same.
std::vector<std::string> ReportDifferences(const nlohmann::ordered_json& recorded, const nlohmann::ordered_json& replayed);

}  // namespace Lodgecraft::App
