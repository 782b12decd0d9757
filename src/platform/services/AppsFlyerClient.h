#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/services/AnalyticsChannel.h"
#include "platform/services/IAppsFlyerConversionData.h"
#include "platform/services/Secret.h"

namespace Engine {

// The AppsFlyer client of this build: initialised with the developer key and app id, started,
// then it delivers send-event calls to its sink. Without an attribution server, a started client
// reports an organic install once, at the next frame. The key and the id are kept only to show
// that the client was set up; they are never written anywhere.
class AppsFlyerClient {
public:
    explicit AppsFlyerClient(AnalyticsChannel channel) : m_Channel(std::move(channel)) {}

    void SetIsDebug(bool debug) { m_Debug = debug; }
    bool IsDebug() const { return m_Debug; }

    // Refused (false, and the client is off for good, dropping what it held) when the key or the
    // id is empty.
    bool InitSDK(const Secret& devKey, const Secret& appId, Ref<IAppsFlyerConversionData> receiver);
    // Starts delivering (held events first). Does nothing unless InitSDK succeeded.
    void StartSDK();
    bool IsStarted() const { return m_Started; }
    bool IsOff() const { return m_Channel.GetState() == AnalyticsChannel::State::Closed; }

    // Values are texts, as the client takes them.
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues);

    // The client's own log: one information line, written while debug mode is on.
    void AFLog(std::string_view methodName, std::string_view text) const;

    // Called by AnalyticsClients at the start of every frame.
    void Advance();

    static constexpr const char* kOrganicConversion = R"({"af_status":"Organic"})";

private:
    AnalyticsChannel m_Channel;
    Ref<IAppsFlyerConversionData> m_Receiver;
    bool m_Debug = false;
    bool m_Initialised = false;
    bool m_Started = false;
    bool m_ConversionDue = false;
};

}  // namespace Engine
