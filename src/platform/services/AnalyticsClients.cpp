/*
 * Builds three clients over one shared sink and, at the start of a frame, advances the two with
 * pending steps.
 */
#include "platform/services/AnalyticsClients.h"

#include "platform/services/AnalyticsSink.h"

namespace Engine {

AnalyticsClients::AnalyticsClients(const Time& time, const AnalyticsSettings& settings)
    : AnalyticsClients(time, settings.MakeSink(), settings.facebookInitSeconds) {}

AnalyticsClients::AnalyticsClients(const Time& time, std::shared_ptr<AnalyticsSink> sink, double facebookInitSeconds)
    : m_Sink(std::move(sink)),
      m_AppsFlyer(AnalyticsChannel(kAppsFlyer, m_Sink, &time)),
      m_Facebook(AnalyticsChannel(kFacebook, m_Sink, &time), facebookInitSeconds),
      m_Flurry(AnalyticsChannel(kFlurry, m_Sink, &time)) {}

void AnalyticsClients::OnFrameBegin(Scene&) {
    m_Facebook.Advance();
    m_AppsFlyer.Advance();
}

}  // namespace Engine
