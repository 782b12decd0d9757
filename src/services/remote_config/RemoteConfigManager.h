#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/remote_config/RemoteConfigServiceMono.h"

namespace Quillon {

// The access point to remote tuning values. The getters work from anywhere at any time and fall
// back to the caller's default when there is no manager, no back-end or no value. The first
// manager created is Instance; a later one destroys its own object at creation.
class RemoteConfigManager : public Engine::Component {
public:
    static RemoteConfigManager* Instance();

    // Editor-set: the back-end to use.
    Engine::Ref<RemoteConfigServiceMono> serviceRef;

    static float GetFloat(const std::string& key, float defaultValue);
    static int GetInt(const std::string& key, int defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);

    void Awake() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

private:
    static IRemoteConfigService* Service();
};

}  // namespace Quillon
