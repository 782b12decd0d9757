#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "platform/input/InputFrame.h"

namespace Lodgecraft::App {

// A recorded session (docs/recording.md): JSON lines, the header first, then one line per frame,
// then the end. Written a line at a time so that a crash leaves every frame up to it.

// What the session started from.
struct RecordingHeader {
    static constexpr int kFormat = 1;
    int format = kFormat;
    std::string version;             // the game's
    std::uint32_t seed = 1;
    std::string mode = "headless";   // "headless" or "window": how it was played
    bool ads = true;                 // whether the advertising runtime ran
    // Content identity: name ("levels/level1.json", "tuning") -> "fnv1a64:<16 hex digits>".
    std::map<std::string, std::string> content;
    std::string saveCopy;  // the copy of the save beside the recording (a file name); empty: a fresh save
    std::string saveHash;  // of the copy's bytes (with its write-ahead log)
};

// Something the host did between two frames that is not input (it happened before the frame).
struct RecordedEvent {
    enum class Kind { Pause, Resume, AdPress, Focus, Back };  // Back: Esc closed a panel
    Kind kind = Kind::Pause;
    glm::vec2 at{0};    // AdPress: the press, in screen pixels
    glm::vec2 size{0};  // AdPress: the window's drawable size then
    bool focused = true;  // Focus
};

struct RecordedFrame {
    double step = 0;  // the unscaled seconds the host stepped the scene by
    Engine::InputFrame input;  // what the input source gave
    std::vector<RecordedEvent> events;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    std::optional<nlohmann::ordered_json> report;  // the session's report, from the end record
    bool ended = false;    // the end record was there
    std::string warning;   // why the recording stops early (a crash, a cut-off line), if it does
};

// Content hash of bytes: FNV-1a, 64 bits ("fnv1a64:..."). An identity check, not a signature.
std::string ContentHash(std::string_view bytes);
// The hash of a file's bytes; empty when it cannot be read.
std::string FileHash(const std::string& path);

class RecordingWriter {
public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates (or replaces) the file and writes the header. False, with the reason, when it cannot.
    bool Open(const std::string& path, const RecordingHeader& header, std::string& error);
    void WriteFrame(const Engine::InputFrame& previous, const RecordedFrame& frame);
    void WriteEnd(const nlohmann::ordered_json& report);
    bool IsOpen() const { return m_Fd >= 0; }
    std::int64_t Frames() const { return m_Frames; }

private:
    void WriteLine(const std::string& line);

    int m_Fd = -1;
    std::int64_t m_Frames = 0;
    double m_LastStep = 0;
    std::string m_Path;
};

// Reads a recording. A malformed header or frame is refused with the line and the reason; a last
// line cut off (a crash while it was written) and a missing end are accepted with a warning.
bool ParseRecording(std::string_view text, Recording& out, std::string& error);
bool ReadRecording(const std::string& path, Recording& out, std::string& error);

// The header's lines as JSON (for the writer and for tests).
nlohmann::ordered_json HeaderToJson(const RecordingHeader& header);

}  // namespace Lodgecraft::App
