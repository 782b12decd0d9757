#pragma once
#include <filesystem>

#include "platform/services/AdvertisingSettings.h"
#include "platform/services/AnalyticsSettings.h"

namespace Engine {

class Scene;

// Everything the command line decides about the outside services, in one record.
struct ServicesConfig {
    AnalyticsSettings analytics;      // --analytics-dir fills analytics.folder
    AdvertisingSettings advertising;
    std::filesystem::path remoteSettingsFile;   // empty: no remote values
    std::filesystem::path serviceSettingsFile;  // empty: ServiceSettings::DefaultPath()

    // Adds AnalyticsClients, AdvertisingRuntime, RemoteSettings and ApplicationSettings to the
    // scene (before its objects are built, so that their components find them).
    void Install(Scene& scene) const;
};

}  // namespace Engine
