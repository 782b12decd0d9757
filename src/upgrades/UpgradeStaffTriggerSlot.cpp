/*
 * Turns a trigger entry into a DisplayMenu(true) call on the linked menu; with no menu set, Awake
 * logs an error and entering does nothing.
 */
#include "upgrades/UpgradeStaffTriggerSlot.h"

#include "platform/core/Log.h"
#include "upgrades/UpgradeMenu.h"

namespace Lodgecraft {

void UpgradeStaffTriggerSlot::Awake() {
    if (!upgradeMenu) Engine::Log::Error("UpgradeStaffTriggerSlot '{}' has no upgradeMenu to open; set it to the menu panel's UpgradeMenu", name());
}

void UpgradeStaffTriggerSlot::TriggerEnter(Engine::GameObject&) {
    if (upgradeMenu) upgradeMenu->DisplayMenu(true, {});
}

void UpgradeStaffTriggerSlot::TriggerExit(Engine::GameObject&) {}

}  // namespace Lodgecraft
