#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

namespace Engine {
class AdvertisingRuntime;
}

namespace Lodgecraft {

// Sets the advertising runtime up, keeps a banner at the bottom of the screen and shows an
// interstitial 180 s of game time after the runtime is ready, then 60 s after each attempt (once
// the shown one has closed). Waits are in scaled game time: a time scale of 0 holds the loop.
class AdManager : public Engine::Component {
public:
    static constexpr float kFirstDelaySeconds = 180;
    static constexpr float kPauseSeconds = 60;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

    bool InterstitialShowing() const { return m_InterstitialShowing; }

private:
    Engine::Routine CR_InterstitialLoop();
    void OnInterstitialCompleted(const std::string& adNetwork, const std::string& placement);

    Engine::AdvertisingRuntime* m_Runtime = nullptr;
    bool m_InterstitialShowing = false;
    Engine::Event<>::Token m_InitializedToken = 0;
    Engine::Event<std::string, std::string>::Token m_CompletedToken = 0;
};

}  // namespace Lodgecraft
