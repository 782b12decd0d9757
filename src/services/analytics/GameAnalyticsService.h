#pragma once
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/LevelAchievedEvent.h"
#include "services/analytics/LevelStartedEvent.h"

namespace Quillon::Analytics {

// A GameAnalytics placeholder: levels are taken and dropped, custom events only logged.
class GameAnalyticsService : public AnalyticsService,
                             public LevelAchievedEvent::ILogger,
                             public LevelStartedEvent::ILogger {
public:
    void LevelStarted(int) override {}
    void LevelAchieved(int) override {}
    void SendEventLog(const std::string& eventKey, const EventData&) override {
        logger.Log("sending custom event log " + eventKey + " to GA");
    }
};

}  // namespace Quillon::Analytics
