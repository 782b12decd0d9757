/*
 * Checks an API key, opens or closes the event channel accordingly, and forwards events with text
 * parameters. Options collect in the Builder and reach the client only after the key passes, so a
 * refused key leaves the client's options unchanged.
 */
#include "platform/services/FlurryClient.h"

#include "platform/core/Log.h"

namespace Engine {

bool FlurryClient::IsApiKey(const Secret& apiKey) {
    const std::string& key = apiKey.Reveal();
    if (key.size() != 20) return false;
    for (char c : key) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool FlurryClient::Builder::Build(const Secret& apiKey) {
    FlurryClient& client = *m_Client;
    // A repeated Build succeeds without checking its key or applying its options.
    if (client.m_Built) return true;
    if (!IsApiKey(apiKey)) {
        client.m_Channel.Close();
        return false;
    }
    client.m_Built = true;
    client.m_CrashReporting = m_CrashReporting;
    client.m_LogEnabled = m_LogEnabled;
    client.m_LogLevel = m_LogLevel;
    client.m_Messaging = m_Messaging;
    client.m_Channel.Open();
    return true;
}

void FlurryClient::LogEvent(const std::string& eventId, const std::map<std::string, std::string>& parameters) {
    AnalyticsParams params;
    for (const auto& [key, value] : parameters) params.emplace(key, value);
    // The levels ascend from Verbose, so only Verbose and Debug write this line.
    if (m_Built && m_LogEnabled && m_LogLevel <= FlurryLogLevel::Debug) Log::Info("Flurry: logged event {}", eventId);
    m_Channel.Send(eventId, std::move(params));
}

}  // namespace Engine
