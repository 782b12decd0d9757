#pragma once
#include <vector>

#include "idle_arcade/UnlockableSlot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Lodgecraft {

// Counts the hotel's zones as levels: the game start opens level firstLevel (1 in the first hotel;
// a later hotel goes on from where the one before it ended), and the zone at position p of
// zoneList, once its slot is paid off and hidden (OnHidingCanvasDone), completes level
// firstLevel + p and opens level firstLevel + p + 1. A slot paid off in an earlier game unlocks again at start, so it reports again.
class ZoneAnalyticsEmitter : public Engine::Component {
public:
    // Editor-set: one slot per zone, in the order in which the zones count as levels.
    std::vector<Engine::Ref<IdleArcade::UnlockableSlot>> zoneList;
    int firstLevel = 1;

    void Start() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

private:
    void OnZoneUnlocked(int position);

    struct Subscription {
        Engine::Ref<IdleArcade::UnlockableSlot> slot;
        Engine::Event<>::Token token;
    };
    std::vector<Subscription> m_Subscriptions;
};

}  // namespace Lodgecraft
