#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/services/AnalyticsValue.h"
#include "services/InternalLogger.h"

namespace Engine {
class AnalyticsClients;
}

namespace Quillon::Analytics {

// Event parameters: integers or texts by name.
using EventData = Engine::AnalyticsParams;

// One analytics service of the manager's list. A service may also implement the level events'
// handler interfaces to report them in its own words; otherwise it gets a generic named event.
class AnalyticsService : public Engine::Component {
public:
    // Editor-set.
    InternalLogger logger;
    bool EnableAnalyticsLogging = true;  // false: the service receives nothing

    virtual void SendEventLog(const std::string& eventKey, const EventData& additionData) = 0;

    bool WantsFrameCalls() const override { return false; }

protected:
    // The scene's analytics clients, or null (with one warning) when the scene has none.
    Engine::AnalyticsClients* Clients();

private:
    bool m_WarnedNoClients = false;
};

}  // namespace Quillon::Analytics
