/*
 * Runs a delayed start-up and lets app events through once it has succeeded. Init queues callbacks
 * and sets a due time, Advance settles the outcome when that time is reached, and the event
 * methods test the resulting flag before they send.
 */
#include "platform/services/FacebookClient.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/services/AnalyticsSink.h"

namespace Engine {

FacebookClient::FacebookClient(AnalyticsChannel channel, double initSeconds)
    : m_Channel(std::move(channel)), m_InitSeconds(initSeconds > 0 ? initSeconds : 0) {}

void FacebookClient::Init(InitDelegate onInitComplete, HideUnityDelegate onHideUnity) {
    if (onInitComplete) m_OnInit.push_back(std::move(onInitComplete));
    if (onHideUnity) m_OnHide.push_back(std::move(onHideUnity));
    if (m_Initialized || m_InitDue) return;
    // With the clock at 10 and a delay of 0.5, the start-up completes in the first Advance at 10.5
    // or later.
    m_InitDue = m_Channel.UnscaledNow() + m_InitSeconds;
}

void FacebookClient::Advance() {
    // The small tolerance accepts a clock that rounding left a hair short of the due time.
    if (!m_InitDue || m_Channel.UnscaledNow() + 1e-9 < *m_InitDue) return;
    m_InitDue.reset();
    const AnalyticsSink* sink = m_Channel.Sink();
    // Having no sink at all counts as success; only a sink that reports itself unusable fails the
    // start-up.
    m_Initialized = !sink || sink->Usable();
    if (m_Initialized) m_Channel.Open();
    // Taking the list first lets a callback call Init, which may append to m_OnInit, without
    // disturbing this loop.
    std::vector<InitDelegate> callbacks = std::move(m_OnInit);
    m_OnInit.clear();
    for (auto& callback : callbacks) callback();
}

void FacebookClient::ActivateApp() {
    if (!m_Initialized) return;
    m_Channel.Send("fb_mobile_activate_app", {});
}

void FacebookClient::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                                 const AnalyticsParams& parameters) {
    if (!m_Initialized) {
        Log::Warning("The Facebook client is not initialised: the event '{}' is dropped. Wait for IsInitialized()",
                     logEvent);
        return;
    }
    AnalyticsParams params = parameters;
    if (valueToSum) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(*valueToSum));
        // Replaces a "_valueToSum" the caller passed itself. The text keeps six significant
        // digits, so 1234567 becomes "1.23457e+06".
        params.insert_or_assign("_valueToSum", std::string(text));
    }
    m_Channel.Send(logEvent, std::move(params));
}

void FacebookClient::NotifyGameShown(bool isGameShown) {
    const std::vector<HideUnityDelegate> callbacks = m_OnHide;  // a callback may call Init again
    for (const auto& callback : callbacks) callback(isGameShown);
}

}  // namespace Engine
