#pragma once
#include <map>
#include <string>

#include "platform/services/AnalyticsChannel.h"
#include "platform/services/FlurryLogLevel.h"
#include "platform/services/Secret.h"

namespace Engine {

// The Flurry client of this build: built once with its options and API key, then it delivers
// log-event calls to its sink. Events logged before it is built are held; a refused key switches
// it off.
class FlurryClient {
public:
    class Builder {
    public:
        Builder& WithCrashReporting(bool on) { m_CrashReporting = on; return *this; }
        Builder& WithLogEnabled(bool on) { m_LogEnabled = on; return *this; }
        Builder& WithLogLevel(FlurryLogLevel level) { m_LogLevel = level; return *this; }
        Builder& WithMessaging(bool on) { m_Messaging = on; return *this; }
        // Refused (false, and the client is off for good) unless IsApiKey(apiKey).
        bool Build(const Secret& apiKey);

    private:
        friend class FlurryClient;
        explicit Builder(FlurryClient& client) : m_Client(&client) {}
        FlurryClient* m_Client;
        bool m_CrashReporting = true;
        bool m_LogEnabled = true;
        FlurryLogLevel m_LogLevel = FlurryLogLevel::Verbose;
        bool m_Messaging = true;
    };

    explicit FlurryClient(AnalyticsChannel channel) : m_Channel(std::move(channel)) {}

    Builder NewBuilder() { return Builder(*this); }
    bool IsBuilt() const { return m_Built; }
    bool IsOff() const { return m_Channel.GetState() == AnalyticsChannel::State::Closed; }
    bool CrashReporting() const { return m_CrashReporting; }
    bool LogEnabled() const { return m_LogEnabled; }
    FlurryLogLevel LogLevel() const { return m_LogLevel; }
    bool Messaging() const { return m_Messaging; }

    // A Flurry API key is 20 capital letters and digits.
    static bool IsApiKey(const Secret& apiKey);

    // Kept as the version name of the session; never written anywhere.
    void SetVersionName(const Secret& versionName) { m_HasVersionName = !versionName.Empty(); }
    bool HasVersionName() const { return m_HasVersionName; }

    void LogEvent(const std::string& eventId, const std::map<std::string, std::string>& parameters);

private:
    AnalyticsChannel m_Channel;
    bool m_Built = false;
    bool m_CrashReporting = true;
    bool m_LogEnabled = true;
    FlurryLogLevel m_LogLevel = FlurryLogLevel::Verbose;
    bool m_Messaging = true;
    bool m_HasVersionName = false;
};

}  // namespace Engine
