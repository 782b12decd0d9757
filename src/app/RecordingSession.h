#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RecordingFile.h"
#include "platform/input/Input.h"

namespace Lodgecraft::App {

class GameHost;
class WindowRunner;
struct Options;

// Records a session as it is played: every frame's input as the scene's input source gave it, with
// the frame's step, and what the host did between frames that is not input (the window's pause,
// a press on an advertisement, the focus). The end record, with the session's report, is written
// when the session ends; a crash leaves the frames up to it.
class SessionRecorder final : public Engine::InputTap {
public:
    // The header of a session about to start with these options: the game's version, the seed, the
    // content hashes, and a copy of the save (beside `path`, before the game opens it). False,
    // with the reason, when the recording cannot be made (a bad path, an unreadable save).
    static bool PrepareHeader(const Options& options, const std::string& path, const std::string& mode, RecordingHeader& header,
                              std::string& error);
    // Where "Record this session" writes: a new file in the "recordings" folder beside the save
    // (made if missing), named by the time; empty when there is no such folder.
    static std::string DefaultPath(const Options& options);
    // The content hashes of what the game is made of now ("levels/level1.json", "config/...",
    // "tuning": the tuning record played).
    static std::map<std::string, std::string> ContentHashes(const std::string& configPath);

    // Writes the header and taps the scene's input. Null, with the reason, when the file cannot be written.
    static std::unique_ptr<SessionRecorder> Start(const std::string& path, const RecordingHeader& header, GameHost& host,
                                                  std::string& error);
    ~SessionRecorder() override;

    // The window's pauses, advertisement presses and focus changes are recorded too.
    void FollowWindow(WindowRunner& runner);
    // Kept with the next frame (it happened before it).
    void Note(const RecordedEvent& event) { m_Pending.push_back(event); }
    void Polled(const Engine::InputFrame& fromSource, double stepSeconds) override;
    // Writes the end with the session's report and stops recording.
    void Finish(const nlohmann::ordered_json& report);
    std::int64_t Frames() const { return m_Writer.Frames(); }

private:
    SessionRecorder() = default;

    RecordingWriter m_Writer;
    Engine::Input* m_Input = nullptr;
    Engine::InputFrame m_Previous;
    std::vector<RecordedEvent> m_Pending;
};

// The report a recorded session ends with and its replay writes: RunReport's, with the frames
// stepped and the game time of the scene (settling frames included).
nlohmann::ordered_json SessionReport(GameHost& host, std::uint32_t seed);

}  // namespace Lodgecraft::App
