#include "upgrades/PlayerUpgradeItemUI.h"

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

void PlayerUpgradeItemUI::Awake() {
    if (!upgradeMenu) upgradeMenu = scene().FindObjectOfType<UpgradeMenu>(true);
    if (!upgradeMenu) Engine::Log::Error("PlayerUpgradeItemUI '{}' found no UpgradeMenu in the scene; add the menu panel first", name());
    if (!LevelValue()) Engine::Log::Error("PlayerUpgradeItemUI '{}' has no level value for its type; set playerCapabilityLevel or playerCleaningUpTimeLevel", name());
    if (buyButton) {
        m_ClickToken = buyButton->onClick.Subscribe([this] { BuyUpgrade(); });
        m_Wired = true;
    }
    Refresh();
}

void PlayerUpgradeItemUI::Update() { Refresh(); }

void PlayerUpgradeItemUI::OnDestroy() {
    if (buyButton && m_Wired) buyButton->onClick.Unsubscribe(m_ClickToken);
    m_Wired = false;
}

Quillon::PPrefInt* PlayerUpgradeItemUI::LevelValue() const {
    return type == UpgradeType::capability ? playerCapabilityLevel.get() : playerCleaningUpTimeLevel.get();
}

int PlayerUpgradeItemUI::MaxLevel() const {
    if (!upgradeMenu || !upgradeMenu->gameConfigs) return 1;
    const auto& c = *upgradeMenu->gameConfigs;
    return type == UpgradeType::capability ? c.playerCapabilityMaxLevel : c.playerCleaningSpeedMaxLevel;
}

int PlayerUpgradeItemUI::ComputePrice() const {
    if (!upgradeMenu || !upgradeMenu->gameConfigs) return price;
    const auto& c = *upgradeMenu->gameConfigs;
    const int l = static_cast<int>(level);
    return type == UpgradeType::capability
               ? UpgradeItemRules::CapabilityPrice(c.playerCapabilityStartPrice, c.playerCapabilityPriceIncrementalRate, l)
               : UpgradeItemRules::CleaningSpeedPrice(c.playerCleaningSpeedStartPrice, c.playerCleaningSpeedPriceIncrementalAmount, l);
}

int PlayerUpgradeItemUI::Money() const {
    return upgradeMenu && upgradeMenu->MoneyStorage ? upgradeMenu->MoneyStorage->Get() : 0;
}

void PlayerUpgradeItemUI::Refresh() {
    if (auto* value = LevelValue()) level = static_cast<float>(value->Get());
    price = ComputePrice();
    Show();
}

void PlayerUpgradeItemUI::Show() {
    UpgradeItemRules::ShowUpgrade(levelText.Get(), priceText.Get(), buyButton.Get(), checkmark.Get(), level, MaxLevel(),
                                  price, Money());
}

void PlayerUpgradeItemUI::BuyUpgrade() {
    auto* levelValue = LevelValue();
    if (!upgradeMenu || !upgradeMenu->gameConfigs || !levelValue) return;
    if (Money() < price) return;
    if (level >= static_cast<float>(MaxLevel())) return;  // maxed out: nothing left to sell
    const auto& c = *upgradeMenu->gameConfigs;
    upgradeMenu->PurchaseItem(price);
    level = static_cast<float>(std::clamp(static_cast<int>(level) + 1, 1, std::max(1, MaxLevel())));
    levelValue->Set(static_cast<int>(level));
    if (type == UpgradeType::capability) {
        if (playerCapability) playerCapability->Set(playerCapability->Get() + c.playerCapabilityIncrementalAmount);
    } else if (playerCleaningUpTime && c.playerCleaningSpeedIncrementalRate > 0) {
        playerCleaningUpTime->Set(playerCleaningUpTime->Get() / c.playerCleaningSpeedIncrementalRate);
    }
    price = ComputePrice();
    Show();
}
