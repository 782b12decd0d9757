/*
 * Sends one achieved level through the manager's fan-out and keeps any exception from reaching the
 * game code that reported it.
 */
#include "services/analytics/LevelAchievedEvent.h"

#include <exception>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "services/analytics/AnalyticsManager.h"

namespace Quillon::Analytics {

void LevelAchievedEvent::LevelAchieved(AnalyticsManager* manager, int levelIndex) {
    // Must come first, since the manager's logger is used next.
    if (!manager) return;
    manager->logger.Log(fmt::format("Send ended level {}", levelIndex));
    try {
        // For index 4, a service with ILogger gets LevelAchieved(4); another gets "level_achieved"
        // with "level_index" 4.
        manager->LogEvent<ILogger>([levelIndex](ILogger& handler) { handler.LevelAchieved(levelIndex); },
                                   [levelIndex](AnalyticsService& service) {
                                       service.SendEventLog(kEventKey, EventData{{kLevelIndex, levelIndex}});
                                   });
    } catch (const std::exception& e) {
        Engine::Log::Error("Analytics: level achieved {} stopped at a failing service: {}", levelIndex, e.what());
    } catch (...) {
        // Catches thrown values not derived from std::exception, which carry no text to log.
        Engine::Log::Error("Analytics: level achieved {} stopped at a failing service", levelIndex);
    }
}

}  // namespace Quillon::Analytics
