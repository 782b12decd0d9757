#pragma once
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/SceneSystem.h"
#include "platform/event/Event.h"
#include "platform/services/AdvertisingSettings.h"
#include "platform/services/BannerModel.h"
#include "platform/services/BannerPosition.h"
#include "platform/services/InterstitialPanel.h"

namespace Engine {

class Time;

// This build's advertising runtime: no ad network is reached, so its banner and interstitials are
// models that the window draws (BannerModel, InterstitialPanel). It starts asynchronously: ready
// initSeconds after InitializeRuntime, at the start of a frame; then the banner shows and an
// interstitial loads. Its clock is unscaled time. Turned off, it never reports ready.
//   scene.AddSystem<AdvertisingRuntime>(scene.GetTime(), settings);
class AdvertisingRuntime : public SceneSystem {
public:
    static constexpr const char* kAdNetwork = "local";
    static constexpr const char* kPlacement = "DefaultInterstitial";

    AdvertisingRuntime(const Time& time, AdvertisingSettings settings);

    // 1. Starts the runtime's start-up (again calls do nothing).
    void InitializeRuntime();
    // 2. Asks for the ad formats once the runtime is ready.
    void InitializeAds();
    // 3. The banner shows once the runtime is ready and the ads are set up.
    void ShowBanner(BannerPosition position);
    void HideBanner();
    // 4.
    bool IsInitialized() const { return m_Initialized; }
    // Raised once, at the start of the frame in which the runtime becomes ready.
    Event<> OnInitialized{ListenerErrors::LogAndContinue};
    // 5.
    bool IsInterstitialReady() const { return m_InterstitialReady; }
    // 6. False (nothing shown) when no interstitial is ready.
    bool ShowInterstitial();
    // 7. Raised when a shown interstitial closes, with the ad network and the placement.
    Event<const std::string&, const std::string&> OnInterstitialCompleted{ListenerErrors::LogAndContinue};

    // The close button of the interstitial.
    void CloseInterstitial();
    // A press on the screen: while an interstitial shows it takes every press (it covers the game)
    // and closes on one inside its close button; a press on the banner is taken too. True when the
    // press was taken, so that the game must not see it.
    bool HandlePointerPress(glm::vec2 screenPosition, glm::vec2 screenSize, float pixelsPerUnit = 1);

    const BannerModel& Banner() const { return m_Banner; }
    const InterstitialPanel& Interstitial() const { return m_Interstitial; }
    const AdvertisingSettings& Settings() const { return m_Settings; }
    int InterstitialsShown() const { return m_Shown; }
    double UnscaledNow() const;

    void OnFrameBegin(Scene&) override;

private:
    void BecomeReady();
    void ScheduleLoad();

    const Time* m_Time;
    AdvertisingSettings m_Settings;
    BannerModel m_Banner;
    InterstitialPanel m_Interstitial;
    std::optional<double> m_ReadyAt;
    std::optional<double> m_LoadedAt;
    bool m_Initialized = false;
    bool m_AdsRequested = false;
    bool m_BannerRequested = false;
    bool m_InterstitialReady = false;
    bool m_ReportedOff = false;
    int m_Shown = 0;
};

}  // namespace Engine
