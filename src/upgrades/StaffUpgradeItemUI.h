#pragma once
#include <memory>

#include "upgrades/UpgradeItemUI.h"

namespace Quillon {
class PPrefFloat;
class PPrefInt;
}  // namespace Quillon

// One staff upgrade of the upgrade menu: how many groups every staff member leads at once, or how
// fast staff clean. Its level, price and state are recomputed every frame from the persistent values.
class StaffUpgradeItemUI : public UpgradeItemUI {
public:
    // Editor-set.
    std::shared_ptr<Quillon::PPrefInt> staffCapability;  // capacity of every staff member's guest line
    std::shared_ptr<Quillon::PPrefInt> staffCapabilityLevel;
    std::shared_ptr<Quillon::PPrefFloat> staffCleanupTime;  // seconds to clean a room
    std::shared_ptr<Quillon::PPrefInt> staffCleanupTimeLevel;

protected:
    Side GetSide() const override;
    UpgradeItemRules::Tuning GetTuning(const Lodgecraft::GameConfigs& c) const override;
};
