/*
 * Installs three service systems with this record's settings, then calls
 * ApplicationSettings::Of(scene) last, after those systems are in place.
 */
#include "platform/services/ServicesConfig.h"

#include "platform/core/Scene.h"
#include "platform/services/AdvertisingRuntime.h"
#include "platform/services/AnalyticsClients.h"
#include "platform/services/ApplicationSettings.h"
#include "platform/services/RemoteSettings.h"

namespace Engine {

void ServicesConfig::Install(Scene& scene) const {
    // A system the scene already holds is kept with its own settings, so a repeated Install adds
    // no second one.
    if (!scene.GetSystem<AnalyticsClients>()) scene.AddSystem<AnalyticsClients>(scene.GetTime(), analytics);
    if (!scene.GetSystem<AdvertisingRuntime>()) scene.AddSystem<AdvertisingRuntime>(scene.GetTime(), advertising);
    if (!scene.GetSystem<RemoteSettings>()) scene.AddSystem<RemoteSettings>(remoteSettingsFile);
    ApplicationSettings::Of(scene);
}

}  // namespace Engine
