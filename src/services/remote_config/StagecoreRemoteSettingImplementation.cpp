/*
 * Answers configuration reads from the scene's Engine::RemoteSettings system. Awake looks the
 * system up, subscribes to its completion event and asks for a fetch; OnDestroy drops the
 * subscription. Reads go straight to the system without waiting for the fetch, and give the
 * caller's default while the pointer is null.
 */
#include "services/remote_config/StagecoreRemoteSettingImplementation.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/RemoteSettings.h"

namespace Quillon {

void StagecoreRemoteSettingImplementation::Awake() {
    m_Settings = scene().GetSystem<Engine::RemoteSettings>();
    if (!m_Settings) {
        Engine::Log::Warning("The remote settings back-end on '{}' finds no remote settings in the scene, so every read "
                             "gives its default: add Engine::RemoteSettings to the scene",
                             name());
        return;
    }
    // Subscribing comes before the request, so that a completion raised during ForceUpdate itself
    // would be counted too.
    m_Token = m_Settings->Completed.Subscribe(this, &StagecoreRemoteSettingImplementation::OnUpdateCompleted);
    m_Settings->ForceUpdate();
}

void StagecoreRemoteSettingImplementation::OnDestroy() {
    // When Awake found no system there is no subscription to drop.
    if (m_Settings) m_Settings->Completed.Unsubscribe(m_Token);
}

// Nothing is done with the answer: every read asks the settings afresh.
void StagecoreRemoteSettingImplementation::OnUpdateCompleted(bool, bool, int) { ++m_Updates; }

float StagecoreRemoteSettingImplementation::GetFloat(const std::string& key, float defaultValue) {
    return m_Settings ? m_Settings->GetFloat(key, defaultValue) : defaultValue;
}

int StagecoreRemoteSettingImplementation::GetInt(const std::string& key, int defaultValue) {
    return m_Settings ? m_Settings->GetInt(key, defaultValue) : defaultValue;
}

std::optional<std::string> StagecoreRemoteSettingImplementation::GetString(const std::string& key,
                                                                           const std::string& defaultValue) {
    return m_Settings ? m_Settings->GetString(key, defaultValue) : defaultValue;
}

}  // namespace Quillon
