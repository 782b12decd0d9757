#pragma once
#include "services/analytics/AnalyticsService.h"

namespace Quillon::Analytics {

// Adjust needs each event set up on its dashboard first, so nothing is sent from here.
class AdjustAnalyticsService : public AnalyticsService {
public:
    void SendEventLog(const std::string&, const EventData&) override {
        logger.Log("Not actually logging since log event required setup on dashboard");
    }
};

}  // namespace Quillon::Analytics
