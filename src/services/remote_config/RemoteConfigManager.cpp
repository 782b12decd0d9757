/*
 * Routes static reads of tuning values to the back-end component that the live manager refers to.
 * Awake puts the manager into a single static slot and OnDestroy empties it. Each getter goes
 * through Service(), which walks from the slot to the component to its service interface. A null
 * at any step of that walk makes the getter return the caller's default.
 */
#include "services/remote_config/RemoteConfigManager.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Quillon {
namespace {

Engine::Ref<RemoteConfigManager>& InstanceSlot() {
    static Engine::Ref<RemoteConfigManager> instance;
    return instance;
}

}  // namespace

RemoteConfigManager* RemoteConfigManager::Instance() { return InstanceSlot().Get(); }

void RemoteConfigManager::Awake() {
    if (RemoteConfigManager* live = Instance(); live && live != this) {
        Engine::Log::Warning("A second RemoteConfigManager on '{}' removes itself: the one on '{}' keeps serving",
                             name(), live->name());
        // Returning before the slot is written keeps the first manager registered.
        scene().Destroy(&gameObject());
        return;
    }
    InstanceSlot() = this;
}

void RemoteConfigManager::OnDestroy() {
    // A duplicate that removed itself must not empty the slot of the manager still serving.
    if (Instance() == this) InstanceSlot() = nullptr;
}

IRemoteConfigService* RemoteConfigManager::Service() {
    RemoteConfigManager* manager = Instance();
    RemoteConfigServiceMono* back = manager ? manager->serviceRef.Get() : nullptr;
    return back ? back->GetService() : nullptr;
}

float RemoteConfigManager::GetFloat(const std::string& key, float defaultValue) {
    IRemoteConfigService* service = Service();
    return service ? service->GetFloat(key, defaultValue) : defaultValue;
}

int RemoteConfigManager::GetInt(const std::string& key, int defaultValue) {
    IRemoteConfigService* service = Service();
    return service ? service->GetInt(key, defaultValue) : defaultValue;
}

std::string RemoteConfigManager::GetString(const std::string& key, const std::string& defaultValue) {
    IRemoteConfigService* service = Service();
    if (!service) return defaultValue;
    // The back-end may answer with an empty optional, which also ends in the default.
    return service->GetString(key, defaultValue).value_or(defaultValue);
}

}  // namespace Quillon
