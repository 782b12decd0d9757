#pragma once
#include <memory>

#include "upgrades/UpgradeItemUI.h"

namespace Quillon {
class PPrefFloat;
class PPrefInt;
}  // namespace Quillon

// One player upgrade of the upgrade menu: how many groups the player leads at once, or how fast the
// player cleans. Its level, price and state are recomputed every frame from the persistent values.
class PlayerUpgradeItemUI : public UpgradeItemUI {
public:
    // Editor-set.
    std::shared_ptr<Quillon::PPrefInt> playerCapability;  // capacity of the player's guest line
    std::shared_ptr<Quillon::PPrefInt> playerCapabilityLevel;
    std::shared_ptr<Quillon::PPrefFloat> playerCleaningUpTime;  // seconds to clean a room
    std::shared_ptr<Quillon::PPrefInt> playerCleaningUpTimeLevel;

protected:
    Side GetSide() const override;
    UpgradeItemRules::Tuning GetTuning(const Lodgecraft::GameConfigs& c) const override;
};
