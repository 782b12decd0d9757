#pragma once
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/LevelAchievedEvent.h"
#include "services/analytics/LevelStartedEvent.h"

namespace Quillon::Analytics {

// Names levels for AppMetrica ("level_start"/"level_finish" with "level_number" and "level_name");
// no AppMetrica client is linked, so its events end in its log lines.
class AppMetricaAnalyticsService : public AnalyticsService,
                                   public LevelStartedEvent::ILogger,
                                   public LevelAchievedEvent::ILogger {
public:
    void LevelStarted(int levelIndex) override;
    void LevelAchieved(int levelIndex) override;
    void SendEventLog(const std::string& eventKey, const EventData& additionData) override;

    // "level_number" = index, "level_name" = "level_" + (index + 1).
    static EventData LevelData(int levelIndex);
};

}  // namespace Quillon::Analytics
