#pragma once
#include <memory>

#include "platform/core/SceneSystem.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/AppsFlyerClient.h"
#include "platform/services/FacebookClient.h"
#include "platform/services/FlurryClient.h"

namespace Engine {

class AnalyticsSink;
class Time;

// The scene's analytics clients, all delivering to one sink (each record names its service).
// Their asynchronous steps (Facebook's start-up, AppsFlyer's attribution callback) complete at the
// start of a frame, on the main thread.
//   scene.AddSystem<AnalyticsClients>(scene.GetTime(), settings);       // the game
//   scene.AddSystem<AnalyticsClients>(scene.GetTime(), recordingSink);  // tests
class AnalyticsClients : public SceneSystem {
public:
    static constexpr const char* kAppsFlyer = "appsflyer";
    static constexpr const char* kFacebook = "facebook";
    static constexpr const char* kFlurry = "flurry";

    AnalyticsClients(const Time& time, const AnalyticsSettings& settings);
    // A null sink delivers nowhere.
    AnalyticsClients(const Time& time, std::shared_ptr<AnalyticsSink> sink, double facebookInitSeconds = 0.5);

    AppsFlyerClient& AppsFlyer() { return m_AppsFlyer; }
    FacebookClient& Facebook() { return m_Facebook; }
    FlurryClient& Flurry() { return m_Flurry; }
    AnalyticsSink* Sink() const { return m_Sink.get(); }

    void OnFrameBegin(Scene&) override;

private:
    std::shared_ptr<AnalyticsSink> m_Sink;
    AppsFlyerClient m_AppsFlyer;
    FacebookClient m_Facebook;
    FlurryClient m_Flurry;
};

}  // namespace Engine
