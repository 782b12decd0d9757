/*
 * Sells one staff rank: shows its price and hired state, and turns a click into a purchase. Awake
 * finds the menu, subscribes to the button and draws; Update repeats the same Refresh. HireStaff
 * checks and charges the price that the last Refresh stored.
 */
#include "upgrades/HireStaffItemUI.h"

#include "framework/persistent/PPrefBool.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GameConfigs.h"
#include "hotel/StaffManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "upgrades/UpgradeItemRules.h"
#include "upgrades/UpgradeMenu.h"

void HireStaffItemUI::Awake() {
    if (!upgradeMenu) upgradeMenu = scene().FindObjectOfType<UpgradeMenu>(true);
    if (!upgradeMenu) Engine::Log::Error("HireStaffItemUI '{}' found no UpgradeMenu in the scene; add the menu panel first", name());
    if (!hasHiredStaff) Engine::Log::Error("HireStaffItemUI '{}' has no hasHiredStaff value; set the rank's hire flag", name());
    if (buyButton) {
        m_ClickToken = buyButton->onClick.Subscribe([this] { HireStaff(); });
        m_Wired = true;
    }
    Refresh();
}

void HireStaffItemUI::Update() { Refresh(); }

void HireStaffItemUI::OnDestroy() {
    // The callback captures this, so it must not outlive the item; m_Wired tells whether Awake
    // obtained a token.
    if (buyButton && m_Wired) buyButton->onClick.Unsubscribe(m_ClickToken);
    m_Wired = false;
}

int HireStaffItemUI::Money() const {
    // Without a menu or a money value the item counts as having no money.
    return upgradeMenu && upgradeMenu->MoneyStorage ? upgradeMenu->MoneyStorage->Get() : 0;
}

void HireStaffItemUI::Refresh() {
    myIndex = transform().GetSiblingIndex();
    if (upgradeMenu && upgradeMenu->gameConfigs) {
        const auto& c = *upgradeMenu->gameConfigs;
        // The position is read at each refresh, so reordering the siblings changes the price:
        // index 1 takes secondStaffHiringPrice.
        switch (myIndex) {
            case 0: price = c.firstStaffHiringPrice; break;
            case 1: price = c.secondStaffHiringPrice; break;
            case 2: price = c.thirdStaffHiringPrice; break;
            case 3: price = c.fourthStaffHiringPrice; break;
            default: break;  // the authored price stays
        }
    }
    // Shown again only when something it shows changed (the price text is formatted).
    const Shown now{{priceText.Get(), buyButton.Get(), checkmark.Get()}, hasHiredStaff && hasHiredStaff->Get(), price, Money()};
    // m_HasShown forces the first draw, even if the state equals a default Shown.
    if (m_HasShown && now == m_Shown) return;
    m_Shown = now;
    m_HasShown = true;
    UpgradeItemRules::ShowHire(priceText.Get(), buyButton.Get(), checkmark.Get(), now.hired, price, now.money);
}

void HireStaffItemUI::HireStaff() {
    if (!upgradeMenu || !hasHiredStaff) return;
    if (Money() < price) return;
    if (hasHiredStaff->Get()) return;  // a hired rank is never paid for twice
    upgradeMenu->PurchaseItem(price);
    hasHiredStaff->Set(true);
    if (auto* manager = Lodgecraft::StaffManager::Instance()) {
        manager->SpawnStaff();
    } else {
        Engine::Log::Warning("HireStaffItemUI '{}': no StaffManager in the scene, so the hired staff member appears at the next start", name());
    }
    // The flag is already set here, so this draw swaps the buy button for the check mark without
    // waiting for the next Update.
    Refresh();
}
