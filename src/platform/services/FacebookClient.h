#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AnalyticsChannel.h"

namespace Engine {

// The Facebook client of this build. Its start-up is asynchronous: Init completes a moment later
// (AnalyticsSettings::facebookInitSeconds of real time), at the start of a frame; it succeeds when
// the sink can deliver. App events are delivered only while initialised.
class FacebookClient {
public:
    using InitDelegate = std::function<void()>;
    // isGameShown is false while the client's own interface covers the game.
    using HideUnityDelegate = std::function<void(bool isGameShown)>;

    FacebookClient(AnalyticsChannel channel, double initSeconds);

    bool IsInitialized() const { return m_Initialized; }
    // Completes after the start-up delay; every pending completion callback is then called, also on
    // failure (ask IsInitialized). A later Init after a failure tries again.
    void Init(InitDelegate onInitComplete, HideUnityDelegate onHideUnity);
    bool IsInitializing() const { return m_InitDue.has_value(); }

    // Reports an app activation ("fb_mobile_activate_app"). Ignored before initialisation.
    void ActivateApp();
    // Dropped, with a warning, before initialisation.
    void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum, const AnalyticsParams& parameters);

    // The client's interface covered (false) or uncovered (true) the game: the visibility callbacks
    // are told. This build's client has no interface of its own, so only a host or a test calls it.
    void NotifyGameShown(bool isGameShown);

    // Called by AnalyticsClients at the start of every frame.
    void Advance();

private:
    AnalyticsChannel m_Channel;
    double m_InitSeconds;
    std::optional<double> m_InitDue;
    std::vector<InitDelegate> m_OnInit;
    std::vector<HideUnityDelegate> m_OnHide;
    bool m_Initialized = false;
};

}  // namespace Engine
