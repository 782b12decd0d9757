#pragma once
#include "platform/core/Component.h"
#include "services/remote_config/IRemoteConfigService.h"

namespace Quillon {

// A scene component that provides a remote configuration back-end.
class RemoteConfigServiceMono : public Engine::Component {
public:
    virtual IRemoteConfigService* GetService() = 0;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Quillon
