#include "services/InternalLogger.h"

#include "platform/core/Log.h"
#include "services/InternalLoggerSetting.h"

namespace Quillon {

// The shared record is asked only for enabled loggers, so a game with every logger off never loads it.
bool InternalLogger::Writes() const { return enableLogger && InternalLoggerSetting::Shared()->IsTagEnabled(tag); }

void InternalLogger::Log(std::string_view message) const {
    if (Writes()) Engine::Log::Info(message);
}
void InternalLogger::LogWarning(std::string_view message) const {
    if (Writes()) Engine::Log::Warning(message);
}
void InternalLogger::LogError(std::string_view message) const {
    if (Writes()) Engine::Log::Error(message);
}

}  // namespace Quillon
