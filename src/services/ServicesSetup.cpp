/*
 * Builds three objects of the scene: one for analytics, one for start-up and one for remote
 * configuration. Each function opens a build scope, creates its object, adds the components and
 * sets the fields they need. The scope is a local that lasts until the function returns, so the
 * components awake only after that wiring is done.
 */
#include "services/ServicesSetup.h"

#include "platform/core/Scene.h"
#include "platform/services/ServiceSettings.h"
#include "services/ads/ATTRequestor.h"
#include "services/ads/AdManager.h"
#include "services/ads/FPSRequest.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/AppsflyerAnalyticsService.h"
#include "services/analytics/FacebookAnalyticsService.h"
#include "services/analytics/FlurryAnalyticsService.h"
#include "services/remote_config/RemoteConfigManager.h"
#include "services/remote_config/StagecoreRemoteSettingImplementation.h"

namespace Lodgecraft {

using namespace Quillon::Analytics;

AnalyticsManager& ServicesSetup::BuildAnalytics(Engine::Scene& scene, const Engine::ServiceSettings& settings) {
    auto build = scene.Build();
    Engine::GameObject& object = scene.CreateGameObject("Analytics");
    auto& manager = object.AddComponent<AnalyticsManager>();
    // The services below get the same tag, so manager and services log as one group.
    manager.logger.tag = "analytics";
    auto& facebook = object.AddComponent<FacebookAnalyticsService>();
    auto& appsflyer = object.AddComponent<AppsflyerAnalyticsService>();
    appsflyer.DevKey = settings.appsFlyerDevKey;
    appsflyer.AppId = settings.appsFlyerAppId;
    auto& flurry = object.AddComponent<FlurryAnalyticsService>();
    flurry.AndroidApiKey = settings.flurryApiKey;
    flurry.AndroidName = settings.flurryName;
    flurry.iOSApiKey = settings.flurryIosApiKey;
    flurry.iOSName = settings.flurryIosName;
    // The element type is spelt out because pointers to three different classes would not deduce
    // one list type. The order here becomes the order in manager.services.
    for (AnalyticsService* service : std::initializer_list<AnalyticsService*>{&facebook, &appsflyer, &flurry}) {
        service->logger.tag = "analytics";
        manager.services.emplace_back(service);
    }
    return manager;
}

Engine::GameObject& ServicesSetup::BuildStartUp(Engine::Scene& scene) {
    auto build = scene.Build();
    Engine::GameObject& object = scene.CreateGameObject("StartUp");
    object.AddComponent<AdManager>();
    object.AddComponent<Quillon::Utils::FPSRequest>();
    object.AddComponent<ATTRequestor>();
    return object;
}

Quillon::RemoteConfigManager& ServicesSetup::BuildRemoteConfig(Engine::Scene& scene) {
    auto build = scene.Build();
    Engine::GameObject& object = scene.CreateGameObject("RemoteConfig");
    auto& manager = object.AddComponent<Quillon::RemoteConfigManager>();
    // The manager holds the back-end by address, set before the build scope closes and the manager
    // awakes.
    manager.serviceRef = &object.AddComponent<Quillon::StagecoreRemoteSettingImplementation>();
    return manager;
}

}  // namespace Lodgecraft
