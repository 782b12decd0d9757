/*
 * Awake looks up the group and the stats once; Update then compares the group's list with last
 * frame's and restarts the wait clock on a change.
 */
#include "content/GroupTally.h"

#include "characters/FollowingLineController.h"
#include "content/HotelStats.h"
#include "hotel/CheckInReception.h"
#include "hotel/GuestGroupController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace Lodgecraft::Content {

void GroupTally::Awake() {
    m_Group = GetComponent<GuestGroupController>();
    m_Stats = scene().FindObjectOfType<HotelStats>();
    if (m_Group && m_Stats) ++m_Stats->groupsSpawned[HotelStats::KindOf(*m_Group)];
}

void GroupTally::Update() {
    GuestGroupController* group = m_Group.Get();
    HotelStats* stats = m_Stats.Get();
    if (!group || !stats) return;
    IGuestGroupList* list = group->currentGuestGroupList.Get();
    const double now = scene().GetTime().GameTimeExact();
    if (list != m_List.Get()) {
        m_List = list;
        m_JoinedAt = now;
        m_Place = -1;
        // Without the null test, a group in no list would match a missing reception.
        if (list && list == static_cast<IGuestGroupList*>(group->checkInReception.Get())) m_Place = HotelStats::AtDesk;
        else if (dynamic_cast<FollowingLineController*>(list)) m_Place = HotelStats::InLine;
    }
    // Passes the whole wait so far, not a frame's step: joined at 10, now 12.5, gives 2.5.
    if (m_Place >= 0) stats->NoteWait(static_cast<HotelStats::Wait>(m_Place), now - m_JoinedAt);
}

}  // namespace Lodgecraft::Content
