#include "content/GroupTally.h"

#include "content/HotelStats.h"
#include "hotel/GuestGroupController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace Lodgecraft::Content {

void GroupTally::Awake() {
    const auto* group = GetComponent<GuestGroupController>();
    auto* stats = scene().FindObjectOfType<HotelStats>();
    if (group && stats) ++stats->groupsSpawned[HotelStats::KindOf(*group)];
}

}  // namespace Lodgecraft::Content
