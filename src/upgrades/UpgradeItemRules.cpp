/*
 * Holds the price formulas, label texts and widget states that the upgrade and hire items draw
 * with. The functions keep no state: callers pass in level, price and money, and any widget may be
 * null. Prices beyond the int range are held at its ends.
 */
#include "upgrades/UpgradeItemRules.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

int Saturate(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// trunc(price * rate) in float, as a designer's spreadsheet of the record would compute it.
int Step(int price, float rate) {
    const float product = static_cast<float>(price) * rate;
    // Converting NaN or an out-of-range float to int is undefined, so those cases are settled
    // first. The bound is 2^31 because float cannot hold the largest int exactly.
    if (std::isnan(product)) return 0;
    if (product >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (product <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(product);  // truncates towards zero
}

void SetActive(Engine::Component* c, bool active) {
    if (c && c->gameObject().ActiveSelf() != active) c->gameObject().SetActive(active);
}

void SetClickable(Engine::Button* button, bool clickable) {
    if (!button) return;
    button->SetInteractable(clickable);
    // A button without an Image still gets its clickable state; only the tint is skipped.
    if (auto* image = button->GetComponent<Engine::Image>()) {
        image->SetColor(clickable ? UpgradeItemRules::kBuyButtonColor : UpgradeItemRules::kBuyButtonDisabledColor);
    }
}

}  // namespace

int UpgradeItemRules::CapabilityPrice(int startPrice, float rate, int level) {
    int price = startPrice;
    // Truncates at every level, so a single power would not match: 15 at rate 1.5 goes 22, 33, 49
    // for level 4, while 15 * 1.5^3 truncates to 50.
    for (int l = 1; l < level; ++l) {
        const int next = Step(price, rate);
        if (next == price) break;  // every further step would give the same
        price = next;
    }
    return price;
}

int UpgradeItemRules::CleaningSpeedPrice(int startPrice, int amount, int level) {
    if (level <= 1) return startPrice;
    // Formed in 64 bits so that the product cannot overflow before Saturate: start 100, amount 50,
    // level 4 gives 250.
    return Saturate(static_cast<std::int64_t>(startPrice) + static_cast<std::int64_t>(level - 1) * amount);
}

std::string UpgradeItemRules::LevelText(float level) { return fmt::format("LVL.{}", level); }

std::string UpgradeItemRules::CapabilityValueText(int now, int next, bool maxed) {
    auto groups = [](int n) { return n == 1 ? std::string("group") : std::string("groups"); };
    if (maxed || next == now) return fmt::format("{} {}", now, groups(now));
    return fmt::format("{} \u2192 {} {}", now, next, groups(next));
}

std::string UpgradeItemRules::CleaningValueText(float now, float next, bool maxed) {
    // Compares the rounded texts, not the numbers: 4.82 and 4.79 both read 4.8, so no arrow is
    // shown between equal labels.
    if (maxed || fmt::format("{:.1f}", now) == fmt::format("{:.1f}", next)) return fmt::format("{:.1f} s", now);
    return fmt::format("{:.1f} s \u2192 {:.1f} s", now, next);
}

void UpgradeItemRules::ShowUpgrade(Engine::Text* levelText, Engine::Text* priceText, Engine::Button* buyButton,
                                   Engine::Image* checkmark, float level, int maxLevel, int price, int money) {
    const bool maxed = level >= static_cast<float>(maxLevel);
    if (levelText) levelText->SetText(LevelText(level));
    if (priceText) {
        priceText->SetText(maxed ? std::string("MAX") : std::to_string(price));
        priceText->SetColor(!maxed && money < price ? kTooExpensiveColor : kAffordableColor);
    }
    SetActive(buyButton, !maxed);
    SetActive(checkmark, maxed);
    // Money equal to the price is enough, in step with the price colour above.
    SetClickable(buyButton, !maxed && money >= price);
}

void UpgradeItemRules::ShowHire(Engine::Text* priceText, Engine::Button* buyButton, Engine::Image* checkmark, bool hired,
                                int price, int money) {
    if (priceText) {
        // Unlike the upgrade's "MAX", the price stays on show after the hire, in the affordable
        // colour.
        priceText->SetText(std::to_string(price));
        priceText->SetColor(!hired && money < price ? kTooExpensiveColor : kAffordableColor);
    }
    SetActive(buyButton, !hired);
    SetActive(checkmark, hired);
    SetClickable(buyButton, !hired && money >= price);
}
