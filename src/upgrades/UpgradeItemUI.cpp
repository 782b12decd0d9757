/*
 * Runs an upgrade item on the values and tuning its subclass hands in. Refresh reads the
 * persistent level, derives the price and calls Show, which redraws only when a snapshot of its
 * inputs differs from the last one drawn. A click runs BuyUpgrade, which checks money and level,
 * charges, and writes the new level and its effect back to the persistent values. Both paths share
 * the level and price fields.
 */
#include "upgrades/UpgradeItemUI.h"

#include <algorithm>
#include <cstring>

#include "framework/persistent/PPrefFloat.h"
#include "framework/persistent/PPrefInt.h"
#include "hotel/GameConfigs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "upgrades/UpgradeMenu.h"

void UpgradeItemUI::Awake() {
    const Side side = GetSide();
    if (!upgradeMenu) upgradeMenu = scene().FindObjectOfType<UpgradeMenu>(true);
    if (!upgradeMenu) Engine::Log::Error("{} '{}' found no UpgradeMenu in the scene; add the menu panel first", side.className, name());
    // The item carries on without a level value: Refresh keeps the level field as it is and
    // BuyUpgrade sells nothing.
    if (!LevelValue()) Engine::Log::Error("{} '{}' has no level value for its type; set {}", side.className, name(), side.levelFields);
    if (buyButton) {
        m_ClickToken = buyButton->onClick.Subscribe([this] { BuyUpgrade(); });
        m_Wired = true;
    }
    Refresh();
}

void UpgradeItemUI::Update() { Refresh(); }

void UpgradeItemUI::OnDestroy() {
    // The callback captures this, so the subscription has to end with the item.
    if (buyButton && m_Wired) buyButton->onClick.Unsubscribe(m_ClickToken);
    m_Wired = false;
}

Quillon::PPrefInt* UpgradeItemUI::LevelValue() const {
    const Side side = GetSide();
    return type == UpgradeType::capability ? side.capabilityLevel : side.cleaningTimeLevel;
}

int UpgradeItemUI::MaxLevel() const {
    // With no configuration the maximum is 1, so an item at level 1 already shows as maxed.
    if (!upgradeMenu || !upgradeMenu->gameConfigs) return 1;
    const UpgradeItemRules::Tuning t = GetTuning(*upgradeMenu->gameConfigs);
    return type == UpgradeType::capability ? t.capabilityMaxLevel : t.cleaningSpeedMaxLevel;
}

int UpgradeItemUI::ComputePrice() const {
    if (!upgradeMenu || !upgradeMenu->gameConfigs) return price;
    const UpgradeItemRules::Tuning t = GetTuning(*upgradeMenu->gameConfigs);
    // The current level sets the price of the next one: at level 1 both formulas give the start
    // price, paid to reach level 2.
    const int l = static_cast<int>(level);
    return type == UpgradeType::capability
               ? UpgradeItemRules::CapabilityPrice(t.capabilityStartPrice, t.capabilityPriceRate, l)
               : UpgradeItemRules::CleaningSpeedPrice(t.cleaningSpeedStartPrice, t.cleaningSpeedPriceAmount, l);
}

int UpgradeItemUI::Money() const {
    return upgradeMenu && upgradeMenu->MoneyStorage ? upgradeMenu->MoneyStorage->Get() : 0;
}

void UpgradeItemUI::Refresh() {
    // The level comes first because ComputePrice reads it, and Show then reads both fields.
    if (auto* value = LevelValue()) level = static_cast<float>(value->Get());
    price = ComputePrice();
    Show();
}

namespace {
// The exact bits of a float (memcpy, not bit_cast: the web toolchain's library has none).
std::uint32_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
}  // namespace

UpgradeItemUI::Shown UpgradeItemUI::WhatIsShown() const {
    const Side side = GetSide();
    const UpgradeItemRules::Tuning t =
        upgradeMenu && upgradeMenu->gameConfigs ? GetTuning(*upgradeMenu->gameConfigs) : UpgradeItemRules::Tuning{};
    Shown s;
    // The widgets' addresses belong to the snapshot, so a newly assigned label is filled in even
    // when no number changed.
    s.widgets = {levelText.Get(), valueText.Get(), priceText.Get(), buyButton.Get(), checkmark.Get()};
    s.values = {side.capability, side.cleaningTime};
    s.type = static_cast<int>(type);
    // Compared by bits, a NaN equals itself; as a float it would differ from itself and force a
    // redraw every frame.
    s.level = Bits(level);
    s.maxLevel = MaxLevel();
    s.price = price;
    s.money = Money();
    s.capability = side.capability ? side.capability->Get() : 0;
    s.cleaningTime = side.cleaningTime ? Bits(side.cleaningTime->Get()) : 0;
    s.capabilityAmount = t.capabilityAmount;
    s.cleaningSpeedRate = Bits(t.cleaningSpeedRate);
    return s;
}

void UpgradeItemUI::Show() {
    // Items refresh every frame: the texts are formatted again only when something they show changed.
    const Shown now = WhatIsShown();
    if (m_HasShown && now == m_Shown) return;
    m_Shown = now;
    m_HasShown = true;
    UpgradeItemRules::ShowUpgrade(levelText.Get(), priceText.Get(), buyButton.Get(), checkmark.Get(), level, MaxLevel(),
                                  price, Money());
    if (Engine::Text* text = valueText.Get()) text->SetText(ValueText());
}

std::string UpgradeItemUI::ValueText() const {
    const Side side = GetSide();
    const bool maxed = level >= static_cast<float>(MaxLevel());
    const bool tuned = upgradeMenu && upgradeMenu->gameConfigs;
    const UpgradeItemRules::Tuning t = tuned ? GetTuning(*upgradeMenu->gameConfigs) : UpgradeItemRules::Tuning{};
    if (type == UpgradeType::capability) {
        if (!side.capability) return {};
        const int now = side.capability->Get();
        return UpgradeItemRules::CapabilityValueText(now, now + t.capabilityAmount, maxed);
    }
    if (!side.cleaningTime) return {};
    const float now = side.cleaningTime->Get();
    // A rate of 0 or less leaves the time unchanged instead of dividing by it; 6.0 s at rate 1.25
    // becomes 4.8 s.
    return UpgradeItemRules::CleaningValueText(now, t.cleaningSpeedRate > 0 ? now / t.cleaningSpeedRate : now, maxed);
}

void UpgradeItemUI::BuyUpgrade() {
    auto* levelValue = LevelValue();
    if (!upgradeMenu || !upgradeMenu->gameConfigs || !levelValue) return;
    // Tests the price field from the last computation, the same number that is charged below.
    if (Money() < price) return;
    if (level >= static_cast<float>(MaxLevel())) return;  // maxed out: nothing left to sell
    const Side side = GetSide();
    const UpgradeItemRules::Tuning t = GetTuning(*upgradeMenu->gameConfigs);
    upgradeMenu->PurchaseItem(price);
    // With a maximum of 5, level 3 becomes 4 and level 0 becomes 1. The inner max keeps the
    // clamp's upper bound from falling below its lower one, which std::clamp requires.
    level = static_cast<float>(std::clamp(static_cast<int>(level) + 1, 1, std::max(1, MaxLevel())));
    levelValue->Set(static_cast<int>(level));
    if (type == UpgradeType::capability) {
        // The effect builds on the stored value and is not derived from the level, so it must be
        // applied exactly once per sale.
        if (side.capability) side.capability->Set(side.capability->Get() + t.capabilityAmount);
    } else if (side.cleaningTime && t.cleaningSpeedRate > 0) {
        side.cleaningTime->Set(side.cleaningTime->Get() / t.cleaningSpeedRate);
    }
    // Must follow the level change, or it would give the price just paid again.
    if (side.priceAtPurchase) price = ComputePrice();
    Show();
}
