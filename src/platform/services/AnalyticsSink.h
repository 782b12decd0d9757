#pragma once
#include "platform/services/AnalyticsRecord.h"

namespace Engine {

// Where the analytics clients deliver their events. No outside service is reached from this build,
// so a sink stands in for the network: a file per service, the log, or a record kept for tests.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Write(const AnalyticsRecord& record) = 0;
    // False when the sink cannot deliver at all (its folder cannot be made); clients then fail
    // their start-up as a client without network would.
    virtual bool Usable() const { return true; }
};

}  // namespace Engine
