/*
 * Configures the Flurry client from the editor-set fields and sends every event to it with text
 * values. Start first warns about an empty or malformed API key, then builds the client and, if
 * that worked, sets the version name. SendEventLog looks the client up again for each event, so it
 * keeps no state from Start.
 */
#include "services/analytics/FlurryAnalyticsService.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/services/AnalyticsClients.h"
#include "platform/services/ServiceSettings.h"

namespace Quillon::Analytics {

void FlurryAnalyticsService::Start() {
    auto* clients = Clients();
    if (!clients) return;
    const Engine::Secret& key = FLURRY_API_KEY();
    // Emptiness is tested first so that a missing key and a malformed one get different warnings.
    // Neither branch returns: Build still receives the key, and its result decides what follows.
    if (key.Empty()) {
        Engine::Log::Warning("Flurry analytics is off: the setting {} is not set. Set it in the services settings file "
                             "or the environment",
                             Engine::ServiceSettings::kFlurryApiKey);
    } else if (!Engine::FlurryClient::IsApiKey(key)) {
        Engine::Log::Warning("Flurry analytics is off: the setting {} is not a Flurry API key (20 capital letters and "
                             "digits). Check it in the services settings file or the environment",
                             Engine::ServiceSettings::kFlurryApiKey);
    }
    Engine::FlurryClient& client = clients->Flurry();
    const bool built = client.NewBuilder()
                           .WithCrashReporting(withCrashReporting)
                           .WithLogEnabled(withLogEnabled)
                           .WithLogLevel(logLevel)
                           .WithMessaging(withMessaging)
                           .Build(key);
    // The version name is passed on only after a successful build.
    if (built) client.SetVersionName(FLURRY_NAME());
}

void FlurryAnalyticsService::SendEventLog(const std::string& eventKey, const EventData& additionData) {
    logger.Log("Flurry Event log: " + eventKey);
    // Integers become text here, as the client takes a map of strings: 12 is sent as "12".
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : additionData) values.emplace(key, Engine::ToText(value));
    if (auto* clients = Clients()) clients->Flurry().LogEvent(eventKey, values);
}

}  // namespace Quillon::Analytics
