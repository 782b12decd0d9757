#pragma once
#include <string>

#include "platform/services/AnalyticsValue.h"

namespace Engine {

// One event as a client delivered it: the service ("appsflyer", "facebook", "flurry"), the event
// name, its parameters and the game time at which it was handed over.
struct AnalyticsRecord {
    std::string service;
    std::string event;
    AnalyticsParams params;
    double gameTime = 0;
};

}  // namespace Engine
