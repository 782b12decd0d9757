/*
 * Turns level starts and finishes into named events with level data and passes them to
 * SendEventLog, which writes the event key to the logger.
 */
#include "services/analytics/AppMetricaAnalyticsService.h"

#include <fmt/format.h>

namespace Quillon::Analytics {

// The index is reported as it is, while the name counts from one: index 0 gives "level_number" 0
// and "level_name" "level_1". Index 2147483647 gives "level_2147483648".
EventData AppMetricaAnalyticsService::LevelData(int levelIndex) {
    // Widened so that the largest index still names the next level instead of overflowing.
    return EventData{{"level_number", levelIndex},
                     {"level_name", fmt::format("level_{}", static_cast<long long>(levelIndex) + 1)}};
}

void AppMetricaAnalyticsService::LevelStarted(int levelIndex) {
    logger.Log(fmt::format("Appmetric level started {}", levelIndex));
    SendEventLog("level_start", LevelData(levelIndex));
}

void AppMetricaAnalyticsService::LevelAchieved(int levelIndex) {
    logger.Log(fmt::format("Appmetric level achieved {}", levelIndex));
    SendEventLog("level_finish", LevelData(levelIndex));
}

void AppMetricaAnalyticsService::SendEventLog(const std::string& eventKey, const EventData&) {
    logger.Log("Appmetric custom event " + eventKey);
}

}  // namespace Quillon::Analytics
