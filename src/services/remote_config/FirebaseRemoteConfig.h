#pragma once
#include "services/remote_config/IRemoteConfigService.h"
#include "services/remote_config/RemoteConfigServiceMono.h"

namespace Quillon {

// A Firebase placeholder: no Firebase client is linked, so it knows no keys and every read gives
// the caller's default.
class FirebaseRemoteConfig : public RemoteConfigServiceMono, public IRemoteConfigService {
public:
    // Editor-set; read by nothing yet.
    bool developerMode = false;

    IRemoteConfigService* GetService() override { return this; }
    float GetFloat(const std::string&, float defaultValue) override { return defaultValue; }
    int GetInt(const std::string&, int defaultValue) override { return defaultValue; }
    std::optional<std::string> GetString(const std::string&, const std::string& defaultValue) override {
        return defaultValue;
    }
};

}  // namespace Quillon
