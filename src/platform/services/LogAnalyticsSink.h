#pragma once
#include "platform/services/AnalyticsSink.h"

namespace Engine {

// Writes each event as one information line of the engine's log.
class LogAnalyticsSink : public AnalyticsSink {
public:
    void Write(const AnalyticsRecord& record) override;
};

}  // namespace Engine
