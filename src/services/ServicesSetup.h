#pragma once
namespace Engine {
class GameObject;
class Scene;
struct ServiceSettings;
}  // namespace Engine
namespace Quillon {
class RemoteConfigManager;
}
namespace Quillon::Analytics {
class AnalyticsManager;
}

namespace Lodgecraft {

// The service objects of the game's first scene, for the level builder. Call them before the
// scene's first frame; inside a build scope they awake when it closes.
struct ServicesSetup {
    // "Analytics": the manager with Facebook, AppsFlyer and Flurry, in that order, their settings
    // taken from `settings`.
    static Quillon::Analytics::AnalyticsManager& BuildAnalytics(Engine::Scene& scene, const Engine::ServiceSettings& settings);
    // "StartUp": AdManager, FPSRequest and ATTRequestor.
    static Engine::GameObject& BuildStartUp(Engine::Scene& scene);
    // "RemoteConfig": the manager with the remote settings back-end.
    static Quillon::RemoteConfigManager& BuildRemoteConfig(Engine::Scene& scene);
};

}  // namespace Lodgecraft
