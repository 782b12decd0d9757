#include "upgrades/StaffUpgradeItemUI.h"

#include <algorithm>

#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GameConfigs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "upgrades/UpgradeItemRules.h"
#include "upgrades/UpgradeMenu.h"

void StaffUpgradeItemUI::Awake() {
    if (!upgradeMenu) upgradeMenu = scene().FindObjectOfType<UpgradeMenu>(true);
    if (!upgradeMenu) Engine::Log::Error("StaffUpgradeItemUI '{}' found no UpgradeMenu in the scene; add the menu panel first", name());
    if (!LevelValue()) Engine::Log::Error("StaffUpgradeItemUI '{}' has no level value for its type; set staffCapabilityLevel or staffCleanupTimeLevel", name());
    if (buyButton) {
        m_ClickToken = buyButton->onClick.Subscribe([this] { BuyUpgrade(); });
        m_Wired = true;
    }
    Refresh();
}

void StaffUpgradeItemUI::Update() { Refresh(); }

void StaffUpgradeItemUI::OnDestroy() {
    if (buyButton && m_Wired) buyButton->onClick.Unsubscribe(m_ClickToken);
    m_Wired = false;
}

Quillon::PPrefInt* StaffUpgradeItemUI::LevelValue() const {
    return type == UpgradeType::capability ? staffCapabilityLevel.get() : staffCleanupTimeLevel.get();
}

int StaffUpgradeItemUI::MaxLevel() const {
    if (!upgradeMenu || !upgradeMenu->gameConfigs) return 1;
    const auto& c = *upgradeMenu->gameConfigs;
    return type == UpgradeType::capability ? c.staffCapabilityMaxLevel : c.staffCleaningSpeedMaxLevel;
}

int StaffUpgradeItemUI::ComputePrice() const {
    if (!upgradeMenu || !upgradeMenu->gameConfigs) return price;
    const auto& c = *upgradeMenu->gameConfigs;
    const int l = static_cast<int>(level);
    return type == UpgradeType::capability
               ? UpgradeItemRules::CapabilityPrice(c.staffCapabilityStartPrice, c.staffCapabilityPriceIncrementalRate, l)
               : UpgradeItemRules::CleaningSpeedPrice(c.staffCleaningSpeedStartPrice, c.staffCleaningSpeedPriceIncrementalAmount, l);
}

int StaffUpgradeItemUI::Money() const {
    return upgradeMenu && upgradeMenu->MoneyStorage ? upgradeMenu->MoneyStorage->Get() : 0;
}

void StaffUpgradeItemUI::Refresh() {
    if (auto* value = LevelValue()) level = static_cast<float>(value->Get());
    price = ComputePrice();
    Show();
}

void StaffUpgradeItemUI::Show() {
    UpgradeItemRules::ShowUpgrade(levelText.Get(), priceText.Get(), buyButton.Get(), checkmark.Get(), level, MaxLevel(),
                                  price, Money());
}

void StaffUpgradeItemUI::BuyUpgrade() {
    auto* levelValue = LevelValue();
    if (!upgradeMenu || !upgradeMenu->gameConfigs || !levelValue) return;
    if (Money() < price) return;
    if (level >= static_cast<float>(MaxLevel())) return;  // maxed out: nothing left to sell
    const auto& c = *upgradeMenu->gameConfigs;
    upgradeMenu->PurchaseItem(price);
    level = static_cast<float>(std::clamp(static_cast<int>(level) + 1, 1, std::max(1, MaxLevel())));
    levelValue->Set(static_cast<int>(level));
    if (type == UpgradeType::capability) {
        if (staffCapability) staffCapability->Set(staffCapability->Get() + c.staffCapabilityIncrementalAmount);
    } else if (staffCleanupTime && c.staffCleaningSpeedIncrementalRate > 0) {
        staffCleanupTime->Set(staffCleanupTime->Get() / c.staffCleaningSpeedIncrementalRate);
    }
    // The price follows in the next frame's refresh.
    Show();
}
