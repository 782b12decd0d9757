/*
 * Hands the shared upgrade item the player's persistent values and the player's part of the
 * configuration; the base class does the showing and selling.
 */
#include "upgrades/PlayerUpgradeItemUI.h"

#include "hotel/GameConfigs.h"

// The pointers are borrowed from the shared_ptr members, and an unset one is null. priceAtPurchase
// keeps its default of true, so a purchase recomputes the price before it redraws.
UpgradeItemUI::Side PlayerUpgradeItemUI::GetSide() const {
    Side side;
    side.className = "PlayerUpgradeItemUI";
    side.levelFields = "playerCapabilityLevel or playerCleaningUpTimeLevel";
    side.capability = playerCapability.get();
    side.capabilityLevel = playerCapabilityLevel.get();
    side.cleaningTime = playerCleaningUpTime.get();
    side.cleaningTimeLevel = playerCleaningUpTimeLevel.get();
    return side;
}

UpgradeItemRules::Tuning PlayerUpgradeItemUI::GetTuning(const Lodgecraft::GameConfigs& c) const {
    UpgradeItemRules::Tuning t;
    t.capabilityStartPrice = c.playerCapabilityStartPrice;
    t.capabilityPriceRate = c.playerCapabilityPriceIncrementalRate;
    t.capabilityMaxLevel = c.playerCapabilityMaxLevel;
    t.capabilityAmount = c.playerCapabilityIncrementalAmount;
    t.cleaningSpeedStartPrice = c.playerCleaningSpeedStartPrice;
    t.cleaningSpeedPriceAmount = c.playerCleaningSpeedPriceIncrementalAmount;
    t.cleaningSpeedMaxLevel = c.playerCleaningSpeedMaxLevel;
    t.cleaningSpeedRate = c.playerCleaningSpeedIncrementalRate;
    return t;
}
