/*
 * Sends log lines to one shared spdlog logger and copies each line into the captures alive at that
 * moment. Captures enter and leave a common list through their constructor and destructor. Neither
 * that list nor a capture's lines are locked, so writing and capturing belong on one thread.
 */
#include "platform/core/Log.h"

#include <algorithm>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine {
namespace {

std::vector<LogCapture*>& Captures() {
    // Made on first use, so a static object elsewhere can log or capture during start-up.
    static std::vector<LogCapture*> captures;
    return captures;
}

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stdout_color_mt("lodgecraft");
        made->set_pattern("[%^%l%$] %v");
        made->set_level(spdlog::level::info);
        return made;
    }();
    return logger;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // Captures are served before the logger applies its level, so they also get lines the terminal
    // leaves out.
    for (LogCapture* capture : Captures()) capture->m_Lines.push_back({level, std::string(message)});
    switch (level) {
        case LogLevel::Info: Logger()->info("{}", message); break;
        case LogLevel::Warning: Logger()->warn("{}", message); break;
        case LogLevel::Error: Logger()->error("{}", message); break;
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    switch (level) {
        case LogLevel::Info: Logger()->set_level(spdlog::level::info); break;
        case LogLevel::Warning: Logger()->set_level(spdlog::level::warn); break;
        case LogLevel::Error: Logger()->set_level(spdlog::level::err); break;
    }
}

void Log::UseStandardError() {
    // The level is read before the logger is replaced. The old name must be dropped first, because
    // spdlog throws when a name is registered twice.
    auto level = Logger()->level();
    spdlog::drop("lodgecraft");
    Logger() = spdlog::stderr_color_mt("lodgecraft");
    Logger()->set_pattern("[%^%l%$] %v");
    Logger()->set_level(level);
}

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& all = Captures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(m_Lines.begin(), m_Lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(m_Lines.begin(), m_Lines.end(), [&](const LogLine& l) { return l.message.find(fragment) != std::string::npos; });
}

}  // namespace Engine
