/*
 * Simulates an ad runtime with deadlines on the unscaled clock that OnFrameBegin checks.
 * InitializeRuntime sets the start-up deadline, and BecomeReady then shows a requested banner and
 * schedules a load, provided InitializeAds was called. A loaded interstitial is used up by
 * ShowInterstitial, and closing it schedules the next load.
 */
#include "platform/services/AdvertisingRuntime.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Engine {
namespace {
// Absorbs rounding in the clock: a deadline of 1.0 is met at 0.9999999995.
constexpr double kEpsilon = 1e-9;
}

AdvertisingRuntime::AdvertisingRuntime(const Time& time, AdvertisingSettings settings)
    : m_Time(&time), m_Settings(settings) {
    // A show names its network and placement: their room is made now, not at the first show.
    m_Interstitial.adNetwork.reserve(std::char_traits<char>::length(kAdNetwork));
    m_Interstitial.placement.reserve(std::char_traits<char>::length(kPlacement));
}

double AdvertisingRuntime::UnscaledNow() const { return m_Time->UnscaledTimeExact(); }

void AdvertisingRuntime::InitializeRuntime() {
    if (!m_Settings.enabled) {
        if (!m_ReportedOff) Log::Info("Advertising is turned off: no banner and no interstitials");
        m_ReportedOff = true;
        return;
    }
    // A repeated call must not push back a start-up that is pending or done.
    if (m_Initialized || m_ReadyAt) return;
    m_ReadyAt = UnscaledNow() + std::max(0.0, m_Settings.initSeconds);
}

void AdvertisingRuntime::InitializeAds() {
    if (!m_Settings.enabled || m_AdsRequested) return;
    m_AdsRequested = true;
    // Before start-up completes no load is scheduled here; BecomeReady does it from the recorded
    // request.
    if (m_Initialized) ScheduleLoad();
}

void AdvertisingRuntime::ShowBanner(BannerPosition position) {
    if (!m_Settings.enabled) return;
    m_BannerRequested = true;
    m_Banner.position = position;
    m_Banner.visible = m_Initialized && m_AdsRequested;
}

void AdvertisingRuntime::HideBanner() {
    // Dropping the request also keeps BecomeReady from showing a banner hidden during start-up.
    m_BannerRequested = false;
    m_Banner.visible = false;
}

void AdvertisingRuntime::ScheduleLoad() {
    if (!m_Settings.fillInterstitials) return;
    m_LoadedAt = UnscaledNow() + std::max(0.0, m_Settings.interstitialLoadSeconds);
}

void AdvertisingRuntime::BecomeReady() {
    // Set before the listeners run, so a listener that calls InitializeAds gets its load scheduled
    // at once.
    m_Initialized = true;
    m_ReadyAt.reset();
    if (m_AdsRequested) ScheduleLoad();
    if (m_BannerRequested && m_AdsRequested) m_Banner.visible = true;
    OnInitialized.Invoke();
}

bool AdvertisingRuntime::ShowInterstitial() {
    if (!m_InterstitialReady || m_Interstitial.visible) return false;
    m_InterstitialReady = false;
    const double now = UnscaledNow();
    m_Interstitial.visible = true;
    m_Interstitial.adNetwork = kAdNetwork;
    m_Interstitial.placement = kPlacement;
    m_Interstitial.shownAt = now;
    m_Interstitial.closesAt = now + std::max(0.0, m_Settings.interstitialSeconds);
    ++m_Shown;
    return true;
}

void AdvertisingRuntime::CloseInterstitial() {
    if (!m_Interstitial.visible) return;
    // The state is settled before the event, so a listener that calls ShowInterstitial gets false:
    // the next one becomes ready in OnFrameBegin at the earliest.
    m_Interstitial.visible = false;
    ScheduleLoad();
    OnInterstitialCompleted.Invoke(m_Interstitial.adNetwork, m_Interstitial.placement);
}

bool AdvertisingRuntime::HandlePointerPress(glm::vec2 screenPosition, glm::vec2 screenSize, float pixelsPerUnit) {
    if (m_Interstitial.visible) {
        if (InterstitialPanel::CloseButtonRect(screenSize, pixelsPerUnit).Contains(screenPosition)) CloseInterstitial();
        return true;
    }
    return m_Banner.visible && m_Banner.ScreenRect(screenSize, pixelsPerUnit).Contains(screenPosition);
}

void AdvertisingRuntime::OnFrameBegin(Scene&) {
    const double now = UnscaledNow();
    // The order lets a load time of 0 finish in the frame that completes start-up. With the
    // default times and start-up begun at 0, ready falls at 1 and the load at 3; an interstitial
    // shown at 3 closes by 8.
    if (m_ReadyAt && now + kEpsilon >= *m_ReadyAt) BecomeReady();
    if (m_LoadedAt && !m_Interstitial.visible && now + kEpsilon >= *m_LoadedAt) {
        m_LoadedAt.reset();
        m_InterstitialReady = true;
    }
    if (m_Interstitial.visible && now + kEpsilon >= m_Interstitial.closesAt) CloseInterstitial();
}

}  // namespace Engine
