#pragma once
#include "platform/services/IAppsFlyerConversionData.h"
#include "platform/services/Secret.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/LevelAchievedEvent.h"

namespace Quillon::Analytics {

// Reports to AppsFlyer: achieved levels as "af_level_achieved", everything else as named events
// with text values. Without a developer key or app id the client stays off, with a warning that
// names the missing setting.
class AppsflyerAnalyticsService : public AnalyticsService,
                                  public LevelAchievedEvent::ILogger,
                                  public Engine::IAppsFlyerConversionData {
public:
    // Editor-set, from the services settings (APPSFLYER_DEV_KEY, APPSFLYER_APP_ID); never logged.
    Engine::Secret DevKey;
    Engine::Secret AppId;

    void Start() override;

    void LevelAchieved(int levelIndex) override;
    void SendEventLog(const std::string& eventKey, const EventData& additionData) override;

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

private:
    void ClientLog(const char* method, const std::string& text);
};

}  // namespace Quillon::Analytics
