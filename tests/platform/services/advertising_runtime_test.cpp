// The advertising runtime on its own clock: start-up, interstitial loading, showing and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/AdvertisingRuntime.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The runtime pointer stays null until a test creates the system, since the settings are handed
// over at construction and must be filled in beforehand.
struct Runtime : ::testing::Test {
    Engine::Scene scene;
    Engine::AdvertisingRuntime* runtime = nullptr;
    std::vector<std::string> completed;

    void Make(Engine::AdvertisingSettings settings) {
        runtime = &scene.AddSystem<Engine::AdvertisingRuntime>(scene.GetTime(), settings);
        runtime->OnInterstitialCompleted.Subscribe(
            [this](std::string network, std::string placement) { completed.push_back(network + "/" + placement); });
    }
    // Steps whole frames on the unscaled clock, so it also gets through a time scale of 0, where a
    // loop on scaled time would not end. The 1e-9 slack keeps rounding from adding a frame when
    // the sum lands just short of the end. A duration that is no whole number of frames overshoots
    // by less than one frame.
    void Seconds(double s) {
        const double end = scene.GetTime().UnscaledTimeExact() + s;
        while (scene.GetTime().UnscaledTimeExact() < end - 1e-9) scene.Step(kFrame);
    }
};

TEST_F(Runtime, IsReadyItsStartUpTimeAfterInitialisingEvenWhileTheGameIsPaused) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 1;
    Make(settings);
    int raised = 0;
    runtime->OnInitialized.Subscribe([&] { ++raised; });
    // Longer than the start-up time, which shows that the countdown begins with InitializeRuntime
    // and not with construction.
    Seconds(2);
    EXPECT_FALSE(runtime->IsInitialized());  // nothing asked yet
    scene.GetTime().SetTimeScale(0);
    runtime->InitializeRuntime();
    // A repeated call must neither restart the countdown nor raise the event twice: 0.9 s is too
    // early, 1.05 s is enough, and raised ends at 1.
    runtime->InitializeRuntime();
    Seconds(0.9);
    EXPECT_FALSE(runtime->IsInitialized());
    Seconds(0.15);
    EXPECT_TRUE(runtime->IsInitialized());
    Seconds(5);
    EXPECT_EQ(raised, 1);
}

TEST_F(Runtime, AnInterstitialLoadsShowsClosesByItselfAndTheNextLoads) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 0;
    settings.interstitialLoadSeconds = 2;
    settings.interstitialSeconds = 3;
    Make(settings);
    EXPECT_FALSE(runtime->ShowInterstitial());
    runtime->InitializeRuntime();
    runtime->InitializeAds();
    Seconds(1);
    EXPECT_TRUE(runtime->IsInitialized());
    EXPECT_FALSE(runtime->IsInterstitialReady());
    // Brings the total to about 2.05 s, just past the 2 s load time.
    Seconds(1.05);
    ASSERT_TRUE(runtime->IsInterstitialReady());
    ASSERT_TRUE(runtime->ShowInterstitial());
    EXPECT_FALSE(runtime->IsInterstitialReady());
    EXPECT_FALSE(runtime->ShowInterstitial());  // one at a time
    // Held by reference across the frames below, so the later checks see the live panel change.
    const auto& panel = runtime->Interstitial();
    EXPECT_TRUE(panel.visible);
    EXPECT_NEAR(panel.SecondsLeft(runtime->UnscaledNow()), 3, 1e-6);
    Seconds(2.9);
    EXPECT_TRUE(panel.visible);
    EXPECT_TRUE(completed.empty());
    // 2.9 s and 0.15 s together pass the 3 s display time, so the panel closes without a press and
    // reports one completion.
    Seconds(0.15);
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(completed, std::vector<std::string>{"local/DefaultInterstitial"});
    Seconds(2.1);
    EXPECT_TRUE(runtime->IsInterstitialReady());
    EXPECT_EQ(runtime->InterstitialsShown(), 1);
}

TEST_F(Runtime, TheCloseButtonSitsInTheTopLeftCornerAndClosesOnce) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 0;
    settings.interstitialLoadSeconds = 0;
    Make(settings);
    runtime->InitializeRuntime();
    runtime->InitializeAds();
    Seconds(0.05);
    ASSERT_TRUE(runtime->ShowInterstitial());
    const glm::vec2 screen{800, 600};
    // The rectangle is corner then size, with y counted from the bottom: 600 - 16 - 48 = 536. At
    // scale 2 the margin and size double, giving 600 - 32 - 96 = 472.
    EXPECT_EQ(Engine::InterstitialPanel::CloseButtonRect(screen), (Engine::Rect{{16, 536}, {48, 48}}));
    EXPECT_EQ(Engine::InterstitialPanel::CloseButtonRect(screen, 2), (Engine::Rect{{32, 472}, {96, 96}}));
    // This press misses the button, yet it is reported as handled: an open interstitial takes
    // presses anywhere without closing.
    EXPECT_TRUE(runtime->HandlePointerPress({10, 10}, screen));
    EXPECT_TRUE(runtime->Interstitial().visible);
    // Inside the button, which spans 16 to 64 across and 536 to 584 up.
    EXPECT_TRUE(runtime->HandlePointerPress({40, 560}, screen));
    EXPECT_FALSE(runtime->Interstitial().visible);
    // Closing a panel that is already closed must not add a second completion.
    runtime->CloseInterstitial();
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_FALSE(runtime->HandlePointerPress({40, 560}, screen));  // no banner asked for
}

TEST_F(Runtime, ABannerAskedBeforeTheRuntimeIsReadyShowsWhenItIs) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 0.5;
    Make(settings);
    runtime->InitializeRuntime();
    runtime->InitializeAds();
    // The request comes during the 0.5 s start-up and has to be remembered, since ShowBanner is
    // not called again.
    runtime->ShowBanner(Engine::BannerPosition::Top);
    EXPECT_FALSE(runtime->Banner().visible);
    Seconds(0.55);
    EXPECT_TRUE(runtime->Banner().visible);
    // At the top, a height of 50 puts the lower edge at 600 - 50 = 550.
    EXPECT_EQ(runtime->Banner().ScreenRect({300, 600}), (Engine::Rect{{0, 550}, {300, 50}}));  // narrowed
    runtime->HideBanner();
    EXPECT_FALSE(runtime->Banner().visible);
}

TEST_F(Runtime, TurnedOffItNeverBecomesReadyShowsNoBannerAndLoadsNoInterstitial) {
    Engine::AdvertisingSettings settings;
    settings.enabled = false;
    settings.initSeconds = 0;
    settings.interstitialLoadSeconds = 0;
    Make(settings);
    Engine::LogCapture log;
    runtime->InitializeRuntime();
    runtime->InitializeAds();
    runtime->ShowBanner(Engine::BannerPosition::Bottom);
    Seconds(10);
    EXPECT_FALSE(runtime->IsInitialized());
    EXPECT_FALSE(runtime->Banner().visible);
    EXPECT_FALSE(runtime->IsInterstitialReady());
    EXPECT_FALSE(runtime->ShowInterstitial());
    // Initialising, asking for a banner and ten seconds of frames together leave a single
    // information line.
    EXPECT_EQ(log.Count(Engine::LogLevel::Info), 1);
}

TEST_F(Runtime, AFailingCompletionListenerIsLoggedAndTheOthersStillHearIt) {
    Engine::AdvertisingSettings settings;
    settings.initSeconds = 0;
    settings.interstitialLoadSeconds = 0;
    settings.interstitialSeconds = 1;
    runtime = &scene.AddSystem<Engine::AdvertisingRuntime>(scene.GetTime(), settings);
    // Subscribed ahead of the counting listener. With listeners called in that order, heard
    // reaches 1 only if each error is caught on its own.
    runtime->OnInterstitialCompleted.Subscribe([](std::string, std::string) { throw std::runtime_error("listener broke"); });
    int heard = 0;
    runtime->OnInterstitialCompleted.Subscribe([&](std::string, std::string) { ++heard; });
    runtime->InitializeRuntime();
    runtime->InitializeAds();
    Seconds(0.05);
    ASSERT_TRUE(runtime->ShowInterstitial());
    Engine::LogCapture log;
    Seconds(1.1);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(log.Contains("listener broke"));
    // The panel has to be closed even though a listener threw during the completion.
    EXPECT_FALSE(runtime->Interstitial().visible);
}

}  // namespace
