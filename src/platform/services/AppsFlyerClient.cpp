/*
 * Passes events to a channel that stays holding until StartSDK opens it, which needs a successful
 * InitSDK first. Starting also makes a conversion callback due, and the next Advance delivers it.
 */
#include "platform/services/AppsFlyerClient.h"

#include "platform/core/Log.h"

namespace Engine {

bool AppsFlyerClient::InitSDK(const Secret& devKey, const Secret& appId, Ref<IAppsFlyerConversionData> receiver) {
    if (devKey.Empty() || appId.Empty()) {
        // Without both keys the channel drops its held events and later ones instead of holding
        // them for a start.
        m_Channel.Close();
        return false;
    }
    m_Initialised = true;
    m_Receiver = receiver;
    return true;
}

void AppsFlyerClient::StartSDK() {
    if (!m_Initialised || m_Started) return;
    m_Started = true;
    m_ConversionDue = true;
    m_Channel.Open();
}

void AppsFlyerClient::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues) {
    AnalyticsParams params;
    for (const auto& [key, value] : eventValues) params.emplace(key, value);
    m_Channel.Send(eventName, std::move(params));
}

void AppsFlyerClient::AFLog(std::string_view methodName, std::string_view text) const {
    if (m_Debug) Log::Info("AppsFlyer {}: {}", methodName, text);
}

void AppsFlyerClient::Advance() {
    if (!m_ConversionDue) return;
    // Cleared before the call, so one start gives at most one callback; with no receiver it is
    // used up unheard.
    m_ConversionDue = false;
    if (auto* receiver = m_Receiver.Get()) receiver->onConversionDataSuccess(kOrganicConversion);
}

}  // namespace Engine
