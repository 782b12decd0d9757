/*
 * Turns the command line's options into a services configuration, and wires the services and their
 * analytics emitters into a scene. ServicesFor makes the ServicesOptions that Install works from;
 * the two emitters are added later, when the controller and the level exist. Nothing is kept here
 * between calls, since each emitter is a component on the object it watches.
 */
#include "app/ServicesHost.h"

#include "app/Options.h"
#include "content/HotelLevelController.h"
#include "framework/StateGameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/SavePath.h"
#include "services/ServicesSetup.h"
#include "services/analytics/StateBasedAnalyticsEmitter.h"
#include "services/analytics/ZoneAnalyticsEmitter.h"

namespace Lodgecraft::App {

ServicesOptions ServicesOptions::Silent() {
    ServicesOptions options;
    options.config.analytics.output = Engine::AnalyticsOutput::None;
    return options;
}

ServicesOptions ServicesFor(const Options& options) {
    ServicesOptions services;
    Engine::ServicesConfig& config = services.config;
    const bool memorySave = options.savePath == Engine::SavePath::kMemory;
    const auto output = Engine::AnalyticsSettings::ParseOutput(options.analytics);
    // Only a word that was given and not understood brings the warning; an empty option goes
    // quietly to the rules below.
    if (!options.analytics.empty() && !output) {
        Engine::Log::Warning("Analytics output '{}' is unknown: writing files. Use file, log or none", options.analytics);
    }
    // An output that was asked for wins over the memory-save rule, so this test has to come first.
    if (output) config.analytics.output = *output;
    // A save that keeps nothing writes no analytics files either, unless asked to.
    else if (memorySave && options.analyticsDir.empty()) config.analytics.output = Engine::AnalyticsOutput::None;
    // A folder that was given comes first; otherwise a save at "saves/hotel.db" puts the files in
    // "saves/analytics".
    if (!options.analyticsDir.empty()) config.analytics.folder = options.analyticsDir;
    else if (!options.savePath.empty() && !memorySave) {
        config.analytics.folder = std::filesystem::path(options.savePath).parent_path() / "analytics";
    }
    // Empty: the default save's folder, which is where AnalyticsSettings looks by itself.
    config.advertising.enabled = !options.noAds;
    config.serviceSettingsFile = options.servicesSettingsPath;
    config.remoteSettingsFile = options.remoteSettingsPath;
    return services;
}

void ServicesHost::Install(Engine::Scene& scene, const ServicesOptions& options) {
    options.config.Install(scene);
    const Engine::ServiceSettings settings = Engine::ServiceSettings::Load(options.config.serviceSettingsFile, options.environment);
    ServicesSetup::BuildAnalytics(scene, settings);
    ServicesSetup::BuildStartUp(scene);
    ServicesSetup::BuildRemoteConfig(scene);
}

void ServicesHost::FollowGameController(Quillon::StateGameController& controller) {
    auto& emitter = controller.gameObject().AddComponent<Quillon::Template::StateBasedAnalyticsEmitter>();
    emitter.gameController = &controller;
}

ZoneAnalyticsEmitter& ServicesHost::ReportZones(Content::HotelLevelController& level, int firstLevel) {
    // Never read, but held until the return, so the emitter gets its fields while this build scope
    // is still open.
    auto build = level.scene().Build();
    auto& emitter = level.gameObject().AddComponent<ZoneAnalyticsEmitter>();
    emitter.firstLevel = firstLevel;
    // Open zones have no slot: they never count as a level of their own.
    for (const Content::ZoneParts& zone : level.zones) {
        // The order of the level is kept: an open zone followed by zones A and B gives the list A,
        // B.
        if (!zone.open && zone.slot) emitter.zoneList.push_back(zone.slot);
    }
    return emitter;
}

}  // namespace Lodgecraft::App
