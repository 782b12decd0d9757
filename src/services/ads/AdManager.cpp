/*
 * Runs the ads as a loop in game time on top of the scene's advertising runtime. Awake finds and
 * initialises the runtime; Start shows the banner and begins the loop. The loop shares
 * m_InterstitialShowing with the completion listener: the loop raises it before a show and waits
 * until the listener lowers it. Without a runtime, Start and OnDestroy do nothing.
 */
#include "services/ads/AdManager.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/AdvertisingRuntime.h"

namespace Lodgecraft {

void AdManager::Awake() {
    m_Runtime = scene().GetSystem<Engine::AdvertisingRuntime>();
    if (!m_Runtime) {
        Engine::Log::Warning("AdManager on '{}' finds no advertising runtime in the scene, so no ads are shown: add "
                             "Engine::AdvertisingRuntime to the scene",
                             name());
        return;
    }
    m_Runtime->InitializeRuntime();
    m_Runtime->InitializeAds();
}

void AdManager::Start() {
    if (!m_Runtime) return;
    m_Runtime->ShowBanner(Engine::BannerPosition::Bottom);
    m_Runtime->OnInterstitialCompleted.Reserve(2);  // the loop listens during every show
    StartRoutine(CR_InterstitialLoop());
    m_InitializedToken = m_Runtime->OnInitialized.Subscribe([] { Engine::Log::Info("Advertising runtime initialised"); });
}

void AdManager::OnDestroy() {
    if (!m_Runtime) return;
    m_Runtime->OnInitialized.Unsubscribe(m_InitializedToken);
    // The completion listener captures this, so it must be gone before the component is.
    m_Runtime->OnInterstitialCompleted.Unsubscribe(m_CompletedToken);
}

void AdManager::OnInterstitialCompleted(const std::string&, const std::string&) {
    m_InterstitialShowing = false;
    Engine::Log::Info("Close ad at: {:.2f}", scene().GetTime().GameTimeExact());
}

Engine::Routine AdManager::CR_InterstitialLoop() {
    Engine::AdvertisingRuntime* runtime = m_Runtime;
    while (!runtime->IsInitialized()) co_await Engine::NextFrame{};
    // With the runtime ready at 10 s, the first attempt falls at about 190 s; an ad closed at 220
    // s puts the next at about 280 s.
    co_await Engine::Seconds{kFirstDelaySeconds};
    m_InterstitialShowing = false;
    while (true) {
        if (runtime->IsInterstitialReady()) {
            // Listening before the show, so that a runtime that completes at once is still heard.
            // A listener that holds only this fits in place: a show every minute allocates nothing.
            m_CompletedToken = runtime->OnInterstitialCompleted.Subscribe(
                [this](const std::string& network, const std::string& placement) { OnInterstitialCompleted(network, placement); });
            // Raised before the call, since completion may arrive inside ShowInterstitial; raised
            // afterwards, it would overwrite that and the loop would wait for good.
            m_InterstitialShowing = true;
            if (runtime->ShowInterstitial()) {
                Engine::Log::Info("Show ad at: {:.2f}", scene().GetTime().GameTimeExact());
            } else {
                // A failed show must not hold the wait below.
                m_InterstitialShowing = false;
            }
        }
        while (m_InterstitialShowing) co_await Engine::NextFrame{};
        runtime->OnInterstitialCompleted.Unsubscribe(m_CompletedToken);
        m_CompletedToken = 0;
        co_await Engine::Seconds{kPauseSeconds};
    }
}

}  // namespace Lodgecraft
