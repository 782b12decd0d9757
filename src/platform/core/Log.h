#pragma once
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

// The engine's log. Lines go to spdlog; a LogCapture (tests) also records them.
class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        fmt::memory_buffer line;  // a short line is formatted in place, not on the heap
        fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
        Info(std::string_view(line.data(), line.size()));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        fmt::memory_buffer line;  // a short line is formatted in place, not on the heap
        fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
        Warning(std::string_view(line.data(), line.size()));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        fmt::memory_buffer line;  // a short line is formatted in place, not on the heap
        fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
        Error(std::string_view(line.data(), line.size()));
    }

    // Lowest level printed to the terminal; captures always see every line.
    static void SetConsoleLevel(LogLevel level);
    // Sends terminal output to standard error (so standard output stays clean for reports).
    static void UseStandardError();
};

struct LogLine {
    LogLevel level;
    std::string message;
};

// Records every line logged while it lives (nested captures all record). For tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_Lines; }
    int Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { m_Lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> m_Lines;
};

}  // namespace Engine
