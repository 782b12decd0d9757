#pragma once

namespace Engine {

// How this build's advertising runtime behaves. Its clock is real (unscaled) time, as an outside
// runtime's would be: the game's time scale does not hold its start-up or its ads.
struct AdvertisingSettings {
    // Off: the runtime never reports ready, so nothing is ever shown.
    bool enabled = true;
    // From InitializeRuntime until the runtime reports ready.
    double initSeconds = 1.0;
    // To load an interstitial, after start-up and again after each one closes.
    double interstitialLoadSeconds = 2.0;
    // An interstitial closes by itself after this long (or earlier with its close button).
    double interstitialSeconds = 5.0;
    // False: no interstitial ever loads (a network without ads to give).
    bool fillInterstitials = true;
};

}  // namespace Engine
