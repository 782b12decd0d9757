/*
 * Checks that installing the services configuration gives a scene its service systems with the
 * configured settings, and that the application settings keep frame rate and vsync in range.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/services/AdvertisingRuntime.h"
#include "platform/services/AnalyticsClients.h"
#include "platform/services/ApplicationSettings.h"
#include "platform/services/RemoteSettings.h"
#include "platform/services/ServicesConfig.h"

namespace {

TEST(ServicesConfig, InstallsEachServiceOnceWithItsSettings) {
    Engine::Scene scene;
    Engine::ServicesConfig config;
    config.analytics.output = Engine::AnalyticsOutput::None;
    config.advertising.enabled = false;
    config.Install(scene);
    // A repeated install has to be accepted and leave the scene with working, configured services.
    config.Install(scene);
    auto* clients = scene.GetSystem<Engine::AnalyticsClients>();
    auto* ads = scene.GetSystem<Engine::AdvertisingRuntime>();
    ASSERT_NE(clients, nullptr);
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(scene.GetSystem<Engine::RemoteSettings>(), nullptr);
    ASSERT_NE(scene.GetSystem<Engine::ApplicationSettings>(), nullptr);
    // With the output set to None the clients system still exists but has no sink to send to.
    EXPECT_EQ(clients->Sink(), nullptr);
    EXPECT_FALSE(ads->Settings().enabled);
    // Compared by address: Of must return the scene's own instance, not another with equal values.
    EXPECT_EQ(&Engine::ApplicationSettings::Of(scene), scene.GetSystem<Engine::ApplicationSettings>());
}

TEST(ApplicationSettings, HoldsTheFrameRateAndVsyncWithinTheirRanges) {
    Engine::ApplicationSettings settings;
    EXPECT_EQ(settings.TargetFrameRate(), -1);
    EXPECT_EQ(settings.VSyncCount(), 1);
    // Zero is not kept as a rate but becomes -1, the same value as at the start.
    settings.SetTargetFrameRate(0);
    EXPECT_EQ(settings.TargetFrameRate(), -1);
    settings.SetTargetFrameRate(144);
    EXPECT_EQ(settings.TargetFrameRate(), 144);
    // Negative counts are raised to 0, which differs from the initial 1.
    settings.SetVSyncCount(-3);
    EXPECT_EQ(settings.VSyncCount(), 0);
}

}  // namespace
