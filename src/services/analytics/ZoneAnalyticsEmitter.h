#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Lodgecraft {

// Counts the hotel's zones as levels: the game start opens level 1, and the zone at position p of
// zoneList, once unlocked, completes level p + 1 and opens level p + 2.
class ZoneAnalyticsEmitter : public Engine::Component {
public:
    // A zone's slot and its notification "paid in full and its price display hidden". The slot
    // guards the notification: once it is gone the notification is never touched.
    struct Zone {
        Engine::Ref<Engine::Component> slot;
        Engine::Event<>* unlocked = nullptr;

        // Any slot component with an OnHidingCanvasDone notification (the unlockable slot):
        //   emitter.zoneList.push_back(ZoneAnalyticsEmitter::Zone::Of(slot));
        template <class Slot>
        static Zone Of(Slot& slot) {
            return Zone{Engine::Ref<Engine::Component>(&slot), &slot.OnHidingCanvasDone};
        }
    };

    // Editor-set: one entry per zone, in the order in which the zones count as levels.
    std::vector<Zone> zoneList;

    void Start() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

private:
    void OnZoneUnlocked(int position);

    struct Subscription {
        Zone zone;
        Engine::Event<>::Token token;
    };
    std::vector<Subscription> m_Subscriptions;
};

}  // namespace Lodgecraft
