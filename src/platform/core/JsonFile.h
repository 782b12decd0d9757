#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// A data file that cannot be read or is not acceptable JSON. what() is "<file>: <place>: <reason>";
// the parts are kept apart for readers whose files hold secrets and must not echo a quoted text.
class JsonFileError : public std::runtime_error {
public:
    JsonFileError(std::string file, std::string place, std::string reason, std::string quietReason,
                  std::string duplicateKey = {});
    const std::string& File() const { return m_File; }
    const std::string& Place() const { return m_Place; }  // "line 3, column 7", a JSON pointer, or empty
    const std::string& Reason() const { return m_Reason; }
    // The message without any text quoted from the file.
    std::string Quiet() const;
    // For a key given twice in one object: that key; else empty.
    const std::string& DuplicateKey() const { return m_DuplicateKey; }

private:
    std::string m_File;
    std::string m_Place;
    std::string m_Reason;
    std::string m_QuietReason;
    std::string m_DuplicateKey;
};

// What a data file may be. The game's own files are a few kilobytes and a handful of levels deep;
// the limits keep a wrong path (/dev/zero) or a hostile file from eating memory or the stack.
struct JsonLimits {
    static constexpr std::size_t kDefaultMaxBytes = 4u << 20;
    static constexpr int kDefaultMaxDepth = 64;
    std::size_t maxBytes = kDefaultMaxBytes;
    int maxDepth = kDefaultMaxDepth;
};

// Reads a whole file of at most maxBytes (anything readable: a file, a pipe). Throws JsonFileError
// for a missing file, a folder, a read error or a file over the limit.
std::string ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes = JsonLimits::kDefaultMaxBytes);

// Parses a whole document. Refuses, naming the place: broken JSON (line and column), nesting deeper
// than maxDepth (line and column), a number outside what a double holds (line and column) and a
// key given twice in one object (its JSON pointer), which would otherwise be silently dropped.
nlohmann::json ParseJson(std::string_view text, const std::string& source, const JsonLimits& limits = {});
nlohmann::ordered_json ParseOrderedJson(std::string_view text, const std::string& source, const JsonLimits& limits = {});

// ReadTextFile, then ParseJson.
nlohmann::json LoadJsonFile(const std::filesystem::path& path, const JsonLimits& limits = {});

// A text from a data file for a message: quoted, control characters escaped, cut after maxChars.
std::string QuoteForMessage(std::string_view text, std::size_t maxChars = 40);

// JSON pointer escaping of one key ("~" and "/").
std::string EscapePointerKey(std::string_view key);
// The same for a message: control characters written as \uXXXX, cut after maxChars.
std::string PointerSegmentForMessage(std::string_view key, std::size_t maxChars = 40);

}  // namespace Engine
