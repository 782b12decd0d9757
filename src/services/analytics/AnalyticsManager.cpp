/*
 * Keeps the one serving manager in a function-local slot: Awake claims it if no live manager holds
 * it, Instance reads it, and OnDestroy empties it.
 */
#include "services/analytics/AnalyticsManager.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Quillon::Analytics {
namespace {

Engine::Ref<AnalyticsManager>& InstanceSlot() {
    static Engine::Ref<AnalyticsManager> instance;
    return instance;
}

}  // namespace

AnalyticsManager* AnalyticsManager::Instance() { return InstanceSlot().Get(); }

void AnalyticsManager::Awake() {
    if (AnalyticsManager* live = Instance(); live && live != this) {
        Engine::Log::Warning("A second AnalyticsManager on '{}' removes itself: the one on '{}' keeps serving", name(),
                             live->name());
        scene().Destroy(&gameObject());
        return;
    }
    InstanceSlot() = this;
}

// A duplicate never took the slot, so its own destruction must leave the live manager registered.
void AnalyticsManager::OnDestroy() {
    if (Instance() == this) InstanceSlot() = nullptr;
}

}  // namespace Quillon::Analytics
