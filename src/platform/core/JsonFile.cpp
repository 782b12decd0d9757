/*
 * Reads data files and turns their text into JSON documents, throwing JsonFileError for what it
 * does not accept. A load goes through stages: the bytes are read under a size limit, the raw text
 * is scanned for nesting depth, and the library's SAX parser then feeds SafeBuilder, which
 * assembles the document value by value. Places in a refusal come from a byte offset (line and
 * column) or from the path of open containers (a JSON pointer). A refusal also carries a quiet
 * wording, for callers that must not repeat what the file holds.
 */
#include "platform/core/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>

namespace Engine {

// The base class is built before the members, so the message is formatted while the parameters are
// still whole; the moves come after. An empty place drops the middle part: "a.json: not valid
// JSON".
JsonFileError::JsonFileError(std::string file, std::string place, std::string reason, std::string quietReason,
                             std::string duplicateKey)
    : std::runtime_error(place.empty() ? fmt::format("{}: {}", file, reason) : fmt::format("{}: {}: {}", file, place, reason)),
      m_File(std::move(file)),
      m_Place(std::move(place)),
      m_Reason(std::move(reason)),
      m_QuietReason(std::move(quietReason)),
      m_DuplicateKey(std::move(duplicateKey)) {}

std::string JsonFileError::Quiet() const {
    // A JSON pointer is made of the file's keys: only a line and column is given.
    if (m_Place.empty() || m_Place.front() == '/') return fmt::format("{}: {}", m_File, m_QuietReason);
    return fmt::format("{}: {}: {}", m_File, m_Place, m_QuietReason);
}

std::string QuoteForMessage(std::string_view text, std::size_t maxChars) {
    std::string out = "\"";
    std::size_t shown = 0;
    for (const char c : text) {
        // Two limits: maxChars counts characters taken from the text, and the second bounds the
        // output, since one control character grows to six. With maxChars 40, fourteen control
        // characters give 1 + 14 * 6 = 85 bytes, and the cut comes before the fifteenth.
        if (shown == maxChars || out.size() >= 2 * maxChars) {
            out += "...";
            break;
        }
        // Where char is signed, bytes from 0x80 up are negative and would pass the "below 0x20"
        // test; as unsigned they go through unchanged, which keeps UTF-8 text readable.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') out += fmt::format("\\{}", c);
        else if (u < 0x20 || u == 0x7f) out += fmt::format("\\u{:04x}", u);
        else out += c;
        ++shown;
    }
    return out + "\"";
}

std::string EscapePointerKey(std::string_view key) {
    std::string out;
    for (const char c : key) {
        // One pass over the input, so the "~" of a "~1" just written is not escaped again: "a/b~c"
        // becomes "a~1b~0c".
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string PointerSegmentForMessage(std::string_view key, std::size_t maxChars) {
    std::string out;
    std::size_t shown = 0;
    // Pointer escaping comes first, so a "/" in the key uses up two of the maxChars.
    for (const char c : EscapePointerKey(key)) {
        // Tested before the character is added, so a key of exactly maxChars escaped characters
        // ends without dots.
        if (shown++ == maxChars || out.size() >= 2 * maxChars) return out + "...";
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) out += fmt::format("\\u{:04x}", u);
        else out += c;
    }
    return out;
}

namespace {

// Control characters written as \uXXXX, cut after maxChars.
std::string Printable(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t shown = 0;
    for (const char c : text) {
        if (shown++ == maxChars || out.size() >= 2 * maxChars) return out + "...";
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) out += fmt::format("\\u{:04x}", u);
        else out += c;
    }
    return out;
}

std::string LineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

// Without a quiet wording the reason serves as both, so a caller whose reason quotes the file must
// pass one.
[[noreturn]] void Refuse(const std::string& file, std::string place, const std::string& reason, std::string quiet = {}) {
    throw JsonFileError(file, std::move(place), reason, quiet.empty() ? reason : std::move(quiet));
}

// The nesting is checked on the raw text first so that the refusal can say where it goes too deep.
void CheckDepth(std::string_view text, const std::string& source, int maxDepth) {
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            // A backslash consumes the character after it, whatever that is: \" does not end the
            // string, and in \\" the second backslash is spent, so the quote does end it.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inText = false;
        } else if (c == '"') {
            // Brackets inside a string are text and must not count as nesting.
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                Refuse(source, LineAndColumn(text, i), fmt::format("nested deeper than {} levels of lists and objects", maxDepth));
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth stops at zero, so stray closing brackets cannot buy room for deeper
            // nesting later; the parser refuses them afterwards.
            --depth;
        }
    }
}

// Builds the document like nlohmann's own parser, refusing a key given twice in one object (the
// library keeps the last silently) and anything nested past the limit.
template <class Json>
class SafeBuilder {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    // Only references and a view are kept: root, text and source must outlive the builder.
    SafeBuilder(Json& root, std::string_view text, const std::string& source, int maxDepth)
        : m_Root(root), m_Text(text), m_Source(source), m_MaxDepth(maxDepth) {}

    // The parser goes on while a handler returns true. Put does not return null, so building is
    // stopped by an exception, not by false.
    bool null() { return Put(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return Put(Json(v)) != nullptr; }
    bool number_integer(number_integer_t v) { return Put(Json(v)) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return Put(Json(v)) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return Put(Json(v)) != nullptr; }
    bool string(string_t& v) { return Put(Json(std::move(v))) != nullptr; }
    bool binary(binary_t& v) { return Put(Json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& k) {
        Json& object = *m_Stack.back();
        // A key enters the object only when its value is stored, so in {"a":1,"a":2} the second
        // "a" finds the first already there. The pointer in the refusal names the object, not the
        // key.
        if (object.contains(k)) {
            throw JsonFileError(m_Source, Pointer(), fmt::format("the key {} is given twice in this object; keep one", QuoteForMessage(k)),
                                "a key is given twice in this object; keep one", std::string(k));
        }
        // One pending key is enough: the value follows directly, and Put makes its slot before the
        // keys of a nested object overwrite this.
        m_Key = std::move(k);
        return true;
    }

    bool parse_error(std::size_t byte, const std::string& token, const nlohmann::detail::exception& e) {
        if (e.id == 406) {  // a number that no double holds
            // Here byte counts what was read up to the end of the token. For byte 6 and the five
            // characters 1e999 the start is offset 1, shown as column 2.
            const std::size_t start = byte >= token.size() ? byte - token.size() : 0;
            Refuse(m_Source, LineAndColumn(m_Text, start),
                   fmt::format("the number {} is out of range (a number must lie within ±1.8e308)", QuoteForMessage(token)),
                   "a number is out of range (a number must lie within ±1.8e308)");
        }
        // The library's message repeats the position and may quote what it read, raw.
        std::string what = e.what();
        if (const auto at = what.find(": ", what.find("column")); what.find("column") != std::string::npos && at != std::string::npos) {
            what = what.substr(at + 2);
        }
        what = Printable(what, 160);
        // The parser counts bytes from 1, hence the step back to an offset; zero is kept as it is
        // because the unsigned value would wrap.
        Refuse(m_Source, LineAndColumn(m_Text, byte > 0 ? byte - 1 : 0), fmt::format("not valid JSON: {}", what), "not valid JSON");
    }

private:
    // Where the next value goes, as a JSON pointer (for the refusals).
    std::string Pointer() const {
        std::string out;
        // The segments were escaped and shortened when Open stored them, so only the slashes are
        // added.
        for (const std::string& s : m_Path) out += "/" + s;
        if (out.empty()) return "/";
        // A long way down is shown by its start and its last step.
        if (out.size() > 160) out = out.substr(0, 80) + "/.../" + m_Path.back();
        return out;
    }

    Json* Put(Json value) {
        if (m_Stack.empty()) {
            m_Root = std::move(value);
            return &m_Root;
        }
        Json& parent = *m_Stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // Creates the slot under the key that key() left, then fills it. The returned address goes
        // on the stack if the value is a container.
        Json& slot = parent[m_Key];
        slot = std::move(value);
        return &slot;
    }

    bool Open(Json value) {
        // Tested before the container is added: with a limit of 64 and 64 already open, the next
        // one is refused.
        if (static_cast<int>(m_Stack.size()) >= m_MaxDepth) {
            Refuse(m_Source, Pointer(), fmt::format("nested deeper than {} levels of lists and objects", m_MaxDepth));
        }
        std::string segment;
        if (!m_Stack.empty()) {
            const Json& parent = *m_Stack.back();
            // Taken before Put adds the value, while the array's size is still the new item's
            // index: the third item gets "2".
            segment = parent.is_array() ? std::to_string(parent.size()) : PointerSegmentForMessage(m_Key);
        }
        Json* opened = Put(std::move(value));
        // Must come before the push below, since an empty stack is what marks the root. The path
        // therefore stays one shorter than the stack.
        if (!m_Stack.empty()) m_Path.push_back(std::move(segment));
        m_Stack.push_back(opened);
        return true;
    }

    bool Close() {
        m_Stack.pop_back();
        if (!m_Path.empty()) m_Path.pop_back();  // the root has no segment
        return true;
    }

    Json& m_Root;
    std::string_view m_Text;
    const std::string& m_Source;
    int m_MaxDepth;
    // Open containers, outermost first, as addresses inside the root document. They stay valid
    // because a parent gains no further value until its open child is closed and popped.
    std::vector<Json*> m_Stack;
    std::vector<std::string> m_Path;  // the pointer segments of the open containers below the root
    string_t m_Key;
};

template <class Json>
Json Parse(std::string_view text, const std::string& source, const JsonLimits& limits) {
    // Checked here too, since the text need not come from ReadTextFile.
    if (text.size() > limits.maxBytes) {
        Refuse(source, "", fmt::format("is larger than {} bytes, too large for this file", limits.maxBytes));
    }
    CheckDepth(text, source, limits.maxDepth);
    Json root;
    SafeBuilder<Json> builder(root, text, source, limits.maxDepth);
    // The handlers return true or throw, so this only catches the parser itself giving up.
    if (!Json::sax_parse(text, &builder)) Refuse(source, "", "not valid JSON");
    return root;
}

}  // namespace

nlohmann::json ParseJson(std::string_view text, const std::string& source, const JsonLimits& limits) {
    return Parse<nlohmann::json>(text, source, limits);
}

// Keeps the keys in file order, where nlohmann::json sorts them by name.
nlohmann::ordered_json ParseOrderedJson(std::string_view text, const std::string& source, const JsonLimits& limits) {
    return Parse<nlohmann::ordered_json>(text, source, limits);
}

std::string ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const std::string name = path.string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because the calls that build the message may change errno.
        const int error = errno;
        Refuse(name, "", fmt::format("cannot be read: {}", std::strerror(error)));
    }
    // Closes the descriptor on each way out, including the exceptions thrown by Refuse.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // A folder can be opened for reading, and only read would then fail; testing here gives a
    // plain reason. If fstat itself fails, reading is simply tried.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) Refuse(name, "", "is a folder, not a file");
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the call before any data came; it is tried again.
            if (errno == EINTR) continue;
            const int error = errno;
            Refuse(name, "", fmt::format("reading failed part way: {}", std::strerror(error)));
        }
        if (n == 0) break;
        // Checked per block and before appending, as a pipe or device does not tell its length
        // beforehand. Exactly maxBytes is still accepted.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            Refuse(name, "", fmt::format("is larger than {} bytes, too large for this file", maxBytes));
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

nlohmann::json LoadJsonFile(const std::filesystem::path& path, const JsonLimits& limits) {
    return ParseJson(ReadTextFile(path, limits.maxBytes), path.string(), limits);
}

}  // namespace Engine
