/*
 * Reports hotel zones as consecutive levels. Start reports the first level as started and
 * subscribes to each slot's OnHidingCanvasDone, with the zone's list position captured in the
 * callback. OnZoneUnlocked turns that position into one finished and one started level, and
 * OnDestroy removes the subscriptions.
 */
#include "services/analytics/ZoneAnalyticsEmitter.h"

#include "platform/core/Log.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/LevelAchievedEvent.h"
#include "services/analytics/LevelStartedEvent.h"

namespace Lodgecraft {

using Quillon::Analytics::AnalyticsManager;

void ZoneAnalyticsEmitter::Start() {
    Quillon::Analytics::LevelStartedEvent::LevelStarted(AnalyticsManager::Instance(), firstLevel);
    for (std::size_t p = 0; p < zoneList.size(); ++p) {
        IdleArcade::UnlockableSlot* slot = zoneList[p].Get();
        if (!slot) {
            Engine::Log::Warning("ZoneAnalyticsEmitter on '{}': zone {} of zoneList has no slot, so its unlocking is not "
                                 "reported",
                                 name(), p);
            // A skipped zone still uses up its number: with firstLevel 1 and position 1 empty,
            // position 2 still completes level 3.
            continue;
        }
        const int position = static_cast<int>(p);
        // The callback holds a Ref, so it does nothing if the emitter has gone.
        Engine::Ref<ZoneAnalyticsEmitter> self(this);
        const auto token = slot->OnHidingCanvasDone.Subscribe([self, position] {
            if (auto* emitter = self.Get()) emitter->OnZoneUnlocked(position);
        });
        // Slot and token are stored together, so OnDestroy does not depend on zoneList staying
        // unchanged.
        m_Subscriptions.push_back({zoneList[p], token});
    }
}

void ZoneAnalyticsEmitter::OnDestroy() {
    for (const auto& s : m_Subscriptions) {
        if (IdleArcade::UnlockableSlot* slot = s.slot.Get()) slot->OnHidingCanvasDone.Unsubscribe(s.token);
    }
    m_Subscriptions.clear();
}

void ZoneAnalyticsEmitter::OnZoneUnlocked(int position) {
    AnalyticsManager* manager = AnalyticsManager::Instance();
    if (!manager) return;
    // The finish is sent before the next start: with firstLevel 1, position 2 completes level 3
    // and then opens level 4. The last zone also opens a following level.
    Quillon::Analytics::LevelAchievedEvent::LevelAchieved(manager, firstLevel + position);
    Quillon::Analytics::LevelStartedEvent::LevelStarted(manager, firstLevel + position + 1);
}

}  // namespace Lodgecraft
