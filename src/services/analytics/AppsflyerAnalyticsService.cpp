/*
 * Starts the AppsFlyer client and forwards events to it. Start configures the client, registers
 * this service as receiver of conversion data and starts the SDK if initialisation succeeds.
 * Events and the conversion callbacks then go to the same client, which is looked up through
 * Clients() each time, so without clients they are dropped after the local log line, if they have
 * one.
 */
#include "services/analytics/AppsflyerAnalyticsService.h"

#include <map>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/services/AnalyticsClients.h"
#include "platform/services/ServiceSettings.h"

namespace Quillon::Analytics {

void AppsflyerAnalyticsService::Start() {
    auto* clients = Clients();
    if (!clients) return;
    Engine::AppsFlyerClient& client = clients->AppsFlyer();
    client.SetIsDebug(logger.enableLogger);
    // The developer key is checked first, so when both settings are empty the warning names only
    // that one.
    const char* missing = DevKey.Empty() ? Engine::ServiceSettings::kAppsFlyerDevKey
                          : AppId.Empty() ? Engine::ServiceSettings::kAppsFlyerAppId
                                          : nullptr;
    if (missing) {
        Engine::Log::Warning("AppsFlyer analytics is off: the setting {} is not set. Set it in the services settings "
                             "file or the environment",
                             missing);
    }
    // A missing setting does not return early above: InitSDK still receives the values, and its
    // result alone decides whether StartSDK runs. The client gets a Ref to this service rather
    // than a plain pointer.
    if (!client.InitSDK(DevKey, AppId, Engine::Ref<Engine::IAppsFlyerConversionData>(this))) return;
    client.StartSDK();
}

void AppsflyerAnalyticsService::LevelAchieved(int levelIndex) {
    logger.Log(fmt::format("Appsflyer Level achieved: {}", levelIndex));
    if (auto* clients = Clients()) {
        clients->AppsFlyer().SendEvent("af_level_achieved", {{"af_level", std::to_string(levelIndex)}});
    }
}

void AppsflyerAnalyticsService::SendEventLog(const std::string& eventKey, const EventData& additionData) {
    logger.Log("Appsflyer Custom event " + eventKey);
    // The client takes text values only, so integers are converted: a parameter of 7 is sent as
    // "7".
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : additionData) values.emplace(key, Engine::ToText(value));
    if (auto* clients = Clients()) clients->AppsFlyer().SendEvent(eventKey, values);
}

// Shared end of the four conversion callbacks, which pass their own name as the method.
void AppsflyerAnalyticsService::ClientLog(const char* method, const std::string& text) {
    if (auto* clients = Clients()) clients->AppsFlyer().AFLog(method, text);
}

void AppsflyerAnalyticsService::onConversionDataSuccess(const std::string& conversionData) {
    ClientLog("onConversionDataSuccess", conversionData);
}
void AppsflyerAnalyticsService::onConversionDataFail(const std::string& error) { ClientLog("onConversionDataFail", error); }
void AppsflyerAnalyticsService::onAppOpenAttribution(const std::string& attributionData) {
    ClientLog("onAppOpenAttribution", attributionData);
}
void AppsflyerAnalyticsService::onAppOpenAttributionFailure(const std::string& error) {
    ClientLog("onAppOpenAttributionFailure", error);
}

}  // namespace Quillon::Analytics
