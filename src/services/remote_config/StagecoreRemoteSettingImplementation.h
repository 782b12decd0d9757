/*
 * Declares a component that is both the scene's back-end and the service it hands out. Reads reach
 * the remote settings only after Awake has found them; a completion callback merely counts
 * fetches.
 */
#pragma once
#include "platform/event/Event.h"
#include "services/remote_config/IRemoteConfigService.h"
#include "services/remote_config/RemoteConfigServiceMono.h"

namespace Engine {
class RemoteSettings;
}

namespace Quillon {

// Reads the engine's remote settings, asking for a fetch at creation.
class StagecoreRemoteSettingImplementation : public RemoteConfigServiceMono, public IRemoteConfigService {
public:
    void Awake() override;
    void OnDestroy() override;
    IRemoteConfigService* GetService() override { return this; }

    float GetFloat(const std::string& key, float defaultValue) override;
    int GetInt(const std::string& key, int defaultValue) override;
    std::optional<std::string> GetString(const std::string& key, const std::string& defaultValue) override;

    // Fetches completed since creation.
    int UpdatesCompleted() const { return m_Updates; }

private:
    void OnUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);

    // Looked up in Awake and never deleted here; while null, reads give their defaults.
    Engine::RemoteSettings* m_Settings = nullptr;
    // Set only when Awake subscribed, and needed by OnDestroy to unsubscribe.
    Engine::Event<bool, bool, int>::Token m_Token = 0;
    int m_Updates = 0;
};

}  // namespace Quillon
