/*
 * Serves reads without holding any values: the component hands itself out as the service and
 * echoes the default it is given.
 */
#pragma once
#include "services/remote_config/IRemoteConfigService.h"
#include "services/remote_config/RemoteConfigServiceMono.h"

namespace Quillon {

// A back-end without values: every read gives the caller's default.
class StagecoreRemoteConfigImplementation : public RemoteConfigServiceMono, public IRemoteConfigService {
public:
    IRemoteConfigService* GetService() override { return this; }
    float GetFloat(const std::string&, float defaultValue) override { return defaultValue; }
    int GetInt(const std::string&, int defaultValue) override { return defaultValue; }
    // The optional is filled even here, so it does not show that a value is lacking.
    std::optional<std::string> GetString(const std::string&, const std::string& defaultValue) override {
        return defaultValue;
    }
};

}  // namespace Quillon
