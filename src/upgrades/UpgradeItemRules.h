#pragma once
#include <string>

#include <glm/vec4.hpp>

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine

// The rules the upgrade and hire items share: how a price grows with the level and how an item
// shows its level, price and state.
struct UpgradeItemRules {
    static constexpr glm::vec4 kAffordableColor{1, 1, 1, 1};
    static constexpr glm::vec4 kTooExpensiveColor{1, 0.48f, 0.44f, 1};  // a light red that reads on the dark well below
    // The buy button's image: green while it takes clicks, greyed while the money is short.
    static constexpr glm::vec4 kBuyButtonColor{0.25f, 0.72f, 0.35f, 1};
    // Greyed: a well darker than the card, so that the red price on it stands out (on a mid grey it
    // did not read at 540 px).
    static constexpr glm::vec4 kBuyButtonDisabledColor{0.1f, 0.13f, 0.19f, 1};

    // One side's (the player's or the staff's) numbers for its two upgrades, read from the game
    // configuration.
    struct Tuning {
        int capabilityStartPrice = 0;
        float capabilityPriceRate = 0;  // the price's factor per level
        int capabilityMaxLevel = 0;
        int capabilityAmount = 0;  // added to the capability by one purchase
        int cleaningSpeedStartPrice = 0;
        int cleaningSpeedPriceAmount = 0;  // added to the price per level
        int cleaningSpeedMaxLevel = 0;
        float cleaningSpeedRate = 0;  // divides the cleaning time at each purchase
    };

    // start for level <= 1; then price = trunc(price * rate) once per further level. Held within the
    // int range; stops early once the price no longer changes.
    static int CapabilityPrice(int startPrice, float rate, int level);
    // start + (level - 1) * amount for level >= 1, start below; held within the int range.
    static int CleaningSpeedPrice(int startPrice, int amount, int level);
    // "LVL." and the level in its shortest decimal form (3 gives LVL.3).
    static std::string LevelText(float level);
    // "2 → 3 groups" (the groups one leads at once, now and after the purchase); "3 groups" at the maximum.
    static std::string CapabilityValueText(int now, int next, bool maxed);
    // "6.0 s → 4.8 s" (a room's cleaning time, now and after); "4.8 s" at the maximum.
    static std::string CleaningValueText(float now, float next, bool maxed);

    // Level label, price or "MAX", the buy button (shown below the maximum, clickable while the
    // money covers the price), the check mark (shown at the maximum), the price colour: red only
    // while the item is on sale and the money is short.
    static void ShowUpgrade(Engine::Text* levelText, Engine::Text* priceText, Engine::Button* buyButton,
                            Engine::Image* checkmark, float level, int maxLevel, int price, int money);
    // Price, the buy button (shown until hired, clickable while the money covers the price), the
    // check mark (shown once hired), the price colour (red only while for hire and unaffordable).
    static void ShowHire(Engine::Text* priceText, Engine::Button* buyButton, Engine::Image* checkmark, bool hired,
                         int price, int money);
};
