/*
 * Writes and reads a session as JSON lines: a header, one object per frame, then an end record.
 * Frames are stored against the one before, with an unchanged step left out and the input encoded
 * by the codec with the previous input at hand, so the reader must take the lines in order and
 * carry both forward. A writer is used as Open, WriteFrame for each frame, then WriteEnd; a failed
 * write closes the file, and later lines are dropped without stopping the game. The reader refuses
 * the whole recording at the first line that breaks a rule, except for a last line cut short,
 * which becomes a warning.
 */
#include "app/RecordingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "app/OptionChecks.h"
#include "platform/core/Log.h"
#include "platform/input/InputFrameCodec.h"

namespace Lodgecraft::App {

namespace {

constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;  // about 60 hours of busy frames
// 65536 bytes, tested before a line is parsed, so it also bounds the work and the nesting of one
// JSON value.
constexpr std::size_t kMaxLineBytes = 1 << 16;
constexpr std::size_t kMaxEventsPerFrame = 64;

// A name from the file as a message shows it: quoted, control characters escaped, kept short.
std::string Quote(const std::string& name) {
    // The dump is ASCII only, so cutting it by bytes cannot split a character, and bytes that are
    // not UTF-8 are replaced where dump would otherwise throw.
    std::string quoted = nlohmann::json(name).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    // 56 characters plus the three dots and the closing quote make 60 again.
    if (quoted.size() > 60) quoted = quoted.substr(0, 56) + "...\"";
    return quoted;
}

// These are the texts ParseEvents compares with: a new kind needs its name in both places, or its
// recordings are refused when read.
const char* EventName(RecordedEvent::Kind kind) {
    switch (kind) {
        case RecordedEvent::Kind::Pause: return "pause";
        case RecordedEvent::Kind::Resume: return "resume";
        case RecordedEvent::Kind::AdPress: return "ad";
        case RecordedEvent::Kind::Focus: return "focus";
        case RecordedEvent::Kind::Back: return "back";
    }
    return "?";
}

// 8 characters of prefix and 16 hex digits, the 24 characters that ContentHash makes.
bool IsHash(const std::string& s) {
    if (s.size() != 8 + 16 || s.compare(0, 8, "fnv1a64:") != 0) return false;
    for (std::size_t i = 8; i < s.size(); ++i) {
        // isxdigit is undefined for negative values, which a plain char above 127 may be; hence
        // the cast.
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

// The values are tested as doubles before they are narrowed to float, and `out` is left alone on
// refusal.
bool ReadPair(const nlohmann::json& j, glm::vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    const double x = j[0].get<double>(), y = j[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e7 || std::abs(y) > 1e7) return false;
    out = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// Fills `h` field by field and stops at the first fault with `error` set, so after a refusal `h`
// may be half filled.
bool ParseHeader(const nlohmann::json& j, RecordingHeader& h, std::string& error) {
    if (!j.is_object() || !j.contains("lodgecraftRecording")) {
        error = "this is not a Lodgecraft recording (its first line has no 'lodgecraftRecording')";
        return false;
    }
    const auto& format = j["lodgecraftRecording"];
    // Tested before the other fields, so a recording of another format is reported as that and not
    // as a missing field. The type test comes first because get would convert 1.5 to 1.
    if (!format.is_number_integer() || format.get<long long>() != RecordingHeader::kFormat) {
        error = fmt::format("recording format {} is not the one this game reads ({})", Quote(format.dump()), RecordingHeader::kFormat);
        return false;
    }
    // Returns false only with `error` set, so the caller can chain the calls with || and return at
    // once.
    const auto text = [&](const char* key, std::string& out, bool required) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) error = fmt::format("the header has no '{}'", key);
            return !required;
        }
        if (!it->is_string() || it->get<std::string>().size() > 256) {
            error = fmt::format("the header's '{}' must be a short text", key);
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    if (!text("version", h.version, true) || !text("mode", h.mode, true)) return false;
    if (h.mode != "headless" && h.mode != "window") {
        error = "the header's 'mode' must be 'headless' or 'window'";
        return false;
    }
    auto seed = j.find("seed");
    // The parser stores whole numbers without a minus as unsigned, so -1 and 1.0 both fail here.
    // The comparison is made in 64 bits: 4294967296 is refused, where the cast below would turn it
    // into 0.
    if (seed == j.end() || !seed->is_number_unsigned() || seed->get<unsigned long long>() > UINT32_MAX) {
        error = "the header's 'seed' must be a whole number from 0 to 4294967295";
        return false;
    }
    h.seed = static_cast<std::uint32_t>(seed->get<unsigned long long>());
    auto ads = j.find("ads");
    if (ads == j.end() || !ads->is_boolean()) {
        error = "the header's 'ads' must be true or false";
        return false;
    }
    h.ads = ads->get<bool>();
    auto content = j.find("content");
    if (content == j.end() || !content->is_object() || content->size() > 64) {
        error = "the header's 'content' must be an object of content hashes";
        return false;
    }
    for (const auto& [name, hash] : content->items()) {
        if (!hash.is_string() || !IsHash(hash.get<std::string>()) || name.size() > 128) {
            error = fmt::format("the header's content hash of {} is malformed", Quote(name));
            return false;
        }
        h.content[name] = hash.get<std::string>();
    }
    auto save = j.find("save");
    // The key must be there even for a fresh save, which is written as null; a header without it
    // is refused, not taken for a fresh one.
    if (save == j.end()) {
        error = "the header has no 'save'";
        return false;
    }
    if (!save->is_null()) {
        // The order matters: [] on a const object is undefined for a missing key, so contains is
        // asked first, and the type before get.
        if (!save->is_object() || !save->contains("copy") || !save->contains("hash") || !(*save)["copy"].is_string() ||
            !(*save)["hash"].is_string() || !IsHash((*save)["hash"].get<std::string>())) {
            error = "the header's 'save' must be null (a fresh save) or {\"copy\": FILE, \"hash\": HASH}";
            return false;
        }
        // For a null save both fields keep their empty defaults, which HeaderToJson turns back
        // into null.
        h.saveCopy = (*save)["copy"].get<std::string>();
        h.saveHash = (*save)["hash"].get<std::string>();
        // Only a file beside the recording: a recording from elsewhere must not reach other files.
        if (h.saveCopy.empty() || h.saveCopy.size() > 255 || h.saveCopy.find('/') != std::string::npos || h.saveCopy == "." ||
            h.saveCopy == "..") {
            error = "the header's save copy must be a file name beside the recording";
            return false;
        }
    }
    return true;
}

// Appends to `out` as it goes, so after a refusal the list may hold the events before the bad one;
// the caller then gives up the frame.
bool ParseEvents(const nlohmann::json& list, std::vector<RecordedEvent>& out, std::string& error) {
    if (!list.is_array() || list.size() > kMaxEventsPerFrame) {
        error = "'e' must be a short list of events";
        return false;
    }
    for (const auto& e : list) {
        if (!e.is_object() || !e.contains("t") || !e["t"].is_string()) {
            error = "an event must be an object with a type 't'";
            return false;
        }
        const std::string type = e["t"].get<std::string>();
        RecordedEvent event;
        if (type == "pause") event.kind = RecordedEvent::Kind::Pause;
        else if (type == "resume") event.kind = RecordedEvent::Kind::Resume;
        else if (type == "back") event.kind = RecordedEvent::Kind::Back;
        else if (type == "focus") {
            event.kind = RecordedEvent::Kind::Focus;
            if (!e.contains("on") || !e["on"].is_boolean()) {
                error = "a focus event needs 'on': true or false";
                return false;
            }
            event.focused = e["on"].get<bool>();
        } else if (type == "ad") {
            // The size must be at least 1 each way, so an event with an empty area is refused. As
            // in the header, contains guards each [].
            event.kind = RecordedEvent::Kind::AdPress;
            if (!e.contains("at") || !e.contains("size") || !ReadPair(e["at"], event.at) || !ReadPair(e["size"], event.size) ||
                event.size.x < 1 || event.size.y < 1) {
                error = "an ad press needs 'at' and 'size', pairs of finite numbers";
                return false;
            }
        } else {
            error = fmt::format("unknown event type {}", Quote(type));
            return false;
        }
        out.push_back(event);
    }
    return true;
}

// `index` is the number of frames already read; `previous` and `previousStep` belong to the frame
// before and fill in what this line leaves out.
bool ParseFrame(const nlohmann::json& j, std::int64_t index, const Engine::InputFrame& previous, double previousStep,
                RecordedFrame& frame, std::string& error) {
    auto f = j.find("f");
    // The number must equal the count so far, so a line that is lost, doubled or moved is found at
    // once: after frames 0 and 1 only 'f' 2 is accepted.
    if (f == j.end() || !f->is_number_integer() || f->get<long long>() != index) {
        error = fmt::format("frame {} is missing or out of order ('f' must be {})", index, index);
        return false;
    }
    auto dt = j.find("dt");
    // The writer omits a step equal to the last. Frame 0 has none to repeat, so a missing 'dt'
    // there falls through to the error below. A step of 0 is allowed.
    if (dt == j.end() && index > 0) {
        frame.step = previousStep;
    } else if (dt == j.end() || !dt->is_number() || !std::isfinite(dt->get<double>()) || dt->get<double>() < 0 || dt->get<double>() > 10) {
        error = index == 0 ? "the first frame needs its step 'dt', a number of seconds from 0 to 10"
                           : "'dt' must be a number of seconds from 0 to 10";
        return false;
    } else {
        frame.step = dt->get<double>();
    }
    // A field nobody reads is refused, as ignoring it would replay something other than what was
    // recorded.
    for (const auto& [key, value] : j.items()) {
        if (key != "f" && key != "dt" && key != "e" && !Engine::InputFrameCodec::IsField(key)) {
            error = fmt::format("unknown field {}", Quote(key));
            return false;
        }
    }
    if (!Engine::InputFrameCodec::Decode(j, previous, frame.input, error)) return false;
    if (auto e = j.find("e"); e != j.end() && !ParseEvents(*e, frame.events, error)) return false;
    return true;
}

}  // namespace

// 64-bit FNV-1a: each byte is xored in, then the product wraps modulo 2^64, which unsigned
// arithmetic defines. The text form is padded to 16 digits, since IsHash refuses a shorter one.
std::string ContentHash(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        // Without the cast a char above 127 could be negative, and its sign bits would flip the
        // upper half of the hash too, so results would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return fmt::format("fnv1a64:{:016x}", h);
}

// An empty result means the file could not be read; an empty file still gives a full hash.
std::string FileHash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) return {};
    return ContentHash(bytes);
}

// The ordered type keeps the fields as they are added, so the line begins with the format, by
// which a reader knows the file.
nlohmann::ordered_json HeaderToJson(const RecordingHeader& h) {
    nlohmann::ordered_json j;
    j["lodgecraftRecording"] = h.format;
    j["version"] = h.version;
    j["seed"] = h.seed;
    j["mode"] = h.mode;
    j["ads"] = h.ads;
    j["content"] = nlohmann::ordered_json::object();
    for (const auto& [name, hash] : h.content) j["content"][name] = hash;
    if (h.saveCopy.empty()) j["save"] = nullptr;
    else j["save"] = {{"copy", h.saveCopy}, {"hash", h.saveHash}};
    return j;
}

// Closes without an end record, so a recording dropped before WriteEnd reads back with a warning
// that the session stopped.
RecordingWriter::~RecordingWriter() {
    if (m_Fd >= 0) ::close(m_Fd);
}

bool RecordingWriter::Open(const std::string& path, const RecordingHeader& header, std::string& error) {
    // Checked before the open below, whose O_TRUNC empties an existing file at once.
    if (const std::string why = CheckOutputFile(path, false); !why.empty()) {
        error = "cannot record to " + why;
        return false;
    }
    // O_CLOEXEC keeps the descriptor out of programs the game may start.
    m_Fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_Fd < 0) {
        error = fmt::format("cannot write the recording '{}': {}", path, std::strerror(errno));
        return false;
    }
    m_Path = path;
    WriteLine(HeaderToJson(header).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // WriteLine has no result: it shows a failure by closing the file and setting m_Fd to -1.
    if (m_Fd < 0) {
        error = fmt::format("cannot write the recording '{}'", path);
        return false;
    }
    return true;
}

// Goes straight to the descriptor with no buffer of its own, so lines already written outlive a
// crash of the game. Once m_Fd is -1, it does nothing.
void RecordingWriter::WriteLine(const std::string& line) {
    if (m_Fd < 0) return;
    std::string out = line;
    out += '\n';
    const char* at = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        // write may take only part of the line, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(m_Fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Logged before the close, which could change errno.
            Engine::Log::Warning("The recording '{}' could not be written: {}; it stops here", m_Path, std::strerror(errno));
            ::close(m_Fd);
            m_Fd = -1;
            return;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
}

void RecordingWriter::WriteFrame(const Engine::InputFrame& previous, const RecordedFrame& frame) {
    nlohmann::json j;
    // The old count is stored and then raised: the first frame is written as 0, and m_Frames == 1
    // below means "this is the first". The count goes on rising even after writing has stopped.
    j["f"] = m_Frames++;
    // A step like the frame before's is left out: most frames of a session have the same.
    if (m_Frames == 1 || frame.step != m_LastStep) j["dt"] = frame.step;
    m_LastStep = frame.step;
    Engine::InputFrameCodec::Encode(previous, frame.input, j);
    if (!frame.events.empty()) {
        nlohmann::json events = nlohmann::json::array();
        for (const RecordedEvent& e : frame.events) {
            // The inner braces, a text followed by a value, make this an object with the key "t";
            // the pairs of plain numbers below become arrays.
            nlohmann::json event{{"t", EventName(e.kind)}};
            if (e.kind == RecordedEvent::Kind::AdPress) {
                event["at"] = {static_cast<double>(e.at.x), static_cast<double>(e.at.y)};
                event["size"] = {static_cast<double>(e.size.x), static_cast<double>(e.size.y)};
            }
            if (e.kind == RecordedEvent::Kind::Focus) event["on"] = e.focused;
            events.push_back(std::move(event));
        }
        j["e"] = std::move(events);
    }
    WriteLine(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Call it last: it closes the file, so a later frame would be dropped. The frame count lets the
// reader notice lines missing from the end.
void RecordingWriter::WriteEnd(const nlohmann::ordered_json& report) {
    nlohmann::ordered_json j;
    j["end"] = {{"frames", m_Frames}, {"report", report}};
    WriteLine(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (m_Fd >= 0) {
        ::close(m_Fd);
        m_Fd = -1;
    }
}

// Clears `out` first. True with out.warning set means the frames are usable but the session did
// not end properly; after false, `out` may hold the part read so far.
bool ParseRecording(std::string_view text, Recording& out, std::string& error) {
    out = Recording{};
    std::size_t pos = 0;
    std::int64_t lineNumber = 0;
    bool haveHeader = false;
    Engine::InputFrame previous;
    while (pos < text.size()) {
        const std::size_t newline = text.find('\n', pos);
        const bool complete = newline != std::string_view::npos;
        const std::string_view line = text.substr(pos, complete ? newline - pos : std::string_view::npos);
        // A final newline leaves pos at the end of the text, so it does not count as one more,
        // empty line.
        pos = complete ? newline + 1 : text.size();
        ++lineNumber;
        // `why` may be `error` itself: format builds the new text before it is assigned.
        const auto refuse = [&](const std::string& why) {
            error = fmt::format("line {}: {}", lineNumber, why);
            return false;
        };
        if (out.ended) return refuse("there is more after the end record");
        if (line.size() > kMaxLineBytes) return refuse("the line is too long");
        // With exceptions off, broken JSON comes back as a discarded value. A line such as 12
        // parses but is no object, so both are tested.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            // A last line without its newline is the one a crash cut off: the frames before it stand.
            if (!complete && haveHeader) {
                out.warning = fmt::format("the last line ({}) is cut off: the session stopped while it was written", lineNumber);
                break;
            }
            // A cut-off header also ends here, as there is nothing to replay without it.
            return refuse("not a JSON object");
        }
        if (!haveHeader) {
            if (!ParseHeader(j, out.header, error)) return refuse(error);
            haveHeader = true;
            continue;
        }
        if (auto end = j.find("end"); end != j.end()) {
            if (j.size() != 1 || !end->is_object() || !end->contains("frames") || !(*end)["frames"].is_number_integer()) {
                return refuse("the end record must be {\"end\": {\"frames\": N, \"report\": {...}}}");
            }
            // The count must match the frames read, so frames removed just before the end record
            // are noticed though the numbering has no gap.
            if ((*end)["frames"].get<long long>() != static_cast<long long>(out.frames.size())) {
                return refuse(fmt::format("the end record counts {} frames, the file holds {}", (*end)["frames"].dump().substr(0, 20),
                                          out.frames.size()));
            }
            if (auto report = end->find("report"); report != end->end()) {
                if (!report->is_object()) return refuse("the end record's report must be an object");
                // Read again keeping the fields' order, so that the report reads as it was written.
                out.report = nlohmann::ordered_json::parse(line)["end"]["report"];
            }
            // The loop goes on, so that anything after this line is refused at its top.
            out.ended = true;
            continue;
        }
        RecordedFrame frame;
        // The 0.0 is never used as a step, since ParseFrame demands 'dt' on the first frame.
        const double previousStep = out.frames.empty() ? 0.0 : out.frames.back().step;
        if (!ParseFrame(j, static_cast<std::int64_t>(out.frames.size()), previous, previousStep, frame, error)) return refuse(error);
        // Moved on only after the frame was accepted; the next line is decoded against it.
        previous = frame.input;
        out.frames.push_back(std::move(frame));
    }
    // Reached only with an empty text: a first line either becomes the header or is refused in the
    // loop.
    if (!haveHeader) {
        error = "the file is empty";
        return false;
    }
    // A cut-off last line has already set its own, more exact warning, which is kept.
    if (!out.ended && out.warning.empty()) out.warning = "there is no end record: the session stopped before it was written (a crash?)";
    return true;
}

bool ReadRecording(const std::string& path, Recording& out, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = fmt::format("cannot read the recording '{}': {}", path, std::strerror(errno));
        return false;
    }
    // A pipe or device has no useful size for the limit below, and reading one might never end.
    if (!S_ISREG(info.st_mode)) {
        error = fmt::format("the recording '{}' is not a regular file", path);
        return false;
    }
    // Tested before the whole file is read into memory.
    if (static_cast<std::size_t>(info.st_size) > kMaxFileBytes) {
        error = fmt::format("the recording '{}' is over {} bytes: not a recording this game wrote", path, kMaxFileBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Reading through the buffer iterators does not set the stream's flags at the end; a failed
    // open does set the fail flag and is caught here.
    if (!in && !in.eof()) {
        error = fmt::format("cannot read the recording '{}'", path);
        return false;
    }
    if (!ParseRecording(text, out, error)) {
        // Wraps the line's message in the file's name, as ParseRecording knows only the text.
        error = fmt::format("the recording '{}' is unusable: {}", path, error);
        return false;
    }
    return true;
}

}  // namespace Lodgecraft::App
