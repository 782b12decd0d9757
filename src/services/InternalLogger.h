#pragma once
#include <string>
#include <string_view>

namespace Quillon {

// The debug log of a framework class. A line is written only when the logger is enabled and its
// tag is listed in the shared InternalLoggerSetting, so designers turn whole groups on and off.
class InternalLogger {
public:
    // Editor-set.
    bool enableLogger = false;
    std::string tag = "default";

    bool IsEnabled() const { return enableLogger; }
    void Log(std::string_view message) const;
    void LogWarning(std::string_view message) const;
    void LogError(std::string_view message) const;

private:
    bool Writes() const;
};

}  // namespace Quillon
