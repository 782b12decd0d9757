#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "upgrades/UpgradeItemRules.h"

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine
namespace Quillon {
class PPrefFloat;
class PPrefInt;
}  // namespace Quillon
namespace Lodgecraft {
struct GameConfigs;
}
class UpgradeMenu;

// What the player's and the staff's upgrade items share: showing the level and price of the next
// level and selling it. A side hands in its persistent values and its tuning; the item does the rest.
class UpgradeItemUI : public Engine::Component {
public:
    enum class UpgradeType { capability = 0, cleanupSpeed = 1 };

    // Editor-set.
    UpgradeType type = UpgradeType::capability;
    Engine::Ref<Engine::Text> levelText;
    Engine::Ref<Engine::Text> valueText;  // "2 → 3 groups", "6.0 s → 4.8 s"; the value alone at the maximum
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::Button> buyButton;
    Engine::Ref<Engine::Image> checkmark;
    // Found in the scene at creation (inactive ones too) when not set.
    Engine::Ref<UpgradeMenu> upgradeMenu;

    float level = 0;  // the level shown, read from the level value
    int price = 0;    // the price of the next level

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // What the buy button does: nothing while the money is short or at the maximum level.
    void BuyUpgrade();
    int MaxLevel() const;
    // What valueText shows now.
    std::string ValueText() const;

protected:
    // The values of one side and how it names itself in messages.
    struct Side {
        const char* className = "";
        const char* levelFields = "";  // the level fields to set, for the message when one is missing
        Quillon::PPrefInt* capability = nullptr;
        Quillon::PPrefInt* capabilityLevel = nullptr;
        Quillon::PPrefFloat* cleaningTime = nullptr;
        Quillon::PPrefInt* cleaningTimeLevel = nullptr;
        bool priceAtPurchase = true;  // false: the new price shows from the next frame's refresh
    };

    virtual Side GetSide() const = 0;
    virtual UpgradeItemRules::Tuning GetTuning(const Lodgecraft::GameConfigs& c) const = 0;

private:
    Quillon::PPrefInt* LevelValue() const;
    int ComputePrice() const;
    void Refresh();
    void Show();
    int Money() const;

    // Everything the widgets show is made from, floats by their bits.
    struct Shown {
        std::array<const void*, 5> widgets{};
        std::array<const void*, 2> values{};
        int type = 0;
        std::uint32_t level = 0;
        int maxLevel = 0;
        int price = 0;
        int money = 0;
        int capability = 0;
        std::uint32_t cleaningTime = 0;
        int capabilityAmount = 0;
        std::uint32_t cleaningSpeedRate = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown WhatIsShown() const;

    Engine::Event<>::Token m_ClickToken = 0;
    bool m_Wired = false;
    Shown m_Shown;
    bool m_HasShown = false;
};
