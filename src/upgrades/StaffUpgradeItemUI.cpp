/*
 * Feeds the shared upgrade item with the staff's persistent values and settings; unlike the
 * player's item, it leaves the price alone during a purchase.
 */
#include "upgrades/StaffUpgradeItemUI.h"

#include "hotel/GameConfigs.h"

UpgradeItemUI::Side StaffUpgradeItemUI::GetSide() const {
    Side side;
    side.className = "StaffUpgradeItemUI";
    side.levelFields = "staffCapabilityLevel or staffCleanupTimeLevel";
    side.capability = staffCapability.get();
    side.capabilityLevel = staffCapabilityLevel.get();
    side.cleaningTime = staffCleanupTime.get();
    side.cleaningTimeLevel = staffCleanupTimeLevel.get();
    // Below the maximum, the draw after a purchase therefore shows the new level beside the price
    // just paid.
    side.priceAtPurchase = false;  // the staff item's price follows in the next frame's refresh
    return side;
}

// Fills in the numbers of both upgrades whatever the item's type; the base class picks those it
// needs.
UpgradeItemRules::Tuning StaffUpgradeItemUI::GetTuning(const Lodgecraft::GameConfigs& c) const {
    UpgradeItemRules::Tuning t;
    t.capabilityStartPrice = c.staffCapabilityStartPrice;
    t.capabilityPriceRate = c.staffCapabilityPriceIncrementalRate;
    t.capabilityMaxLevel = c.staffCapabilityMaxLevel;
    t.capabilityAmount = c.staffCapabilityIncrementalAmount;
    t.cleaningSpeedStartPrice = c.staffCleaningSpeedStartPrice;
    t.cleaningSpeedPriceAmount = c.staffCleaningSpeedPriceIncrementalAmount;
    t.cleaningSpeedMaxLevel = c.staffCleaningSpeedMaxLevel;
    t.cleaningSpeedRate = c.staffCleaningSpeedIncrementalRate;
    return t;
}
