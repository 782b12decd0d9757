#pragma once
#include "characters/IGuestGroupList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Lodgecraft {
class GuestGroupController;
}

namespace Lodgecraft::Content {

class HotelStats;

// On every guest group template: counts the group into the scene's HotelStats when it is made, and
// tells it every frame how long the group has been waiting at the desk or in a line, from the
// moment it joined that list.
class GroupTally : public Engine::Component {
public:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<GuestGroupController> m_Group;
    Engine::Ref<HotelStats> m_Stats;
    Engine::Ref<IGuestGroupList> m_List;  // the list the group was in last frame
    double m_JoinedAt = 0;                // game time it was first seen in it
    int m_Place = -1;                     // HotelStats::Wait, or -1 where it does not wait
};

}  // namespace Lodgecraft::Content
