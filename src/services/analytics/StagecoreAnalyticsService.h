#pragma once
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/LevelAchievedEvent.h"
#include "services/analytics/LevelStartedEvent.h"

namespace Quillon::Analytics {

// The engine's own analytics placeholder: it takes every event and does nothing with it.
class StagecoreAnalyticsService : public AnalyticsService,
                                  public LevelAchievedEvent::ILogger,
                                  public LevelStartedEvent::ILogger {
public:
    void LevelStarted(int) override {}
    void LevelAchieved(int) override {}
    void SendEventLog(const std::string&, const EventData&) override {}
};

}  // namespace Quillon::Analytics
