#pragma once
#include "platform/services/FlurryLogLevel.h"
#include "platform/services/Secret.h"
#include "services/analytics/AnalyticsService.h"

namespace Quillon::Analytics {

// Reports to Flurry: every event as a named event with text values. Without a valid API key the
// client stays off, with a warning that names the setting.
class FlurryAnalyticsService : public AnalyticsService {
public:
    // Editor-set, from the services settings (FLURRY_API_KEY, FLURRY_NAME, ...); never logged.
    Engine::Secret AndroidApiKey;
    Engine::Secret AndroidName;
    Engine::Secret iOSApiKey;
    Engine::Secret iOSName;
    Engine::Secret ApiKey;
    bool withCrashReporting = true;
    bool withLogEnabled = true;
    Engine::FlurryLogLevel logLevel = Engine::FlurryLogLevel::Verbose;
    bool withMessaging = true;

    // The key and the version name this build hands to the client.
    const Engine::Secret& FLURRY_API_KEY() const { return AndroidApiKey; }
    const Engine::Secret& FLURRY_NAME() const { return AndroidName; }

    void Start() override;
    void SendEventLog(const std::string& eventKey, const EventData& additionData) override;
};

}  // namespace Quillon::Analytics
