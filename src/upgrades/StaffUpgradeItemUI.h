#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine
namespace Quillon {
class PPrefFloat;
class PPrefInt;
}  // namespace Quillon
class UpgradeMenu;

// One staff upgrade of the upgrade menu: how many groups every staff member leads at once, or how
// fast staff clean. Its level, price and state are recomputed every frame from the persistent values.
class StaffUpgradeItemUI : public Engine::Component {
public:
    enum class UpgradeType { capability = 0, cleanupSpeed = 1 };

    // Editor-set.
    UpgradeType type = UpgradeType::capability;
    std::shared_ptr<Quillon::PPrefInt> staffCapability;  // capacity of every staff member's guest line
    std::shared_ptr<Quillon::PPrefInt> staffCapabilityLevel;
    std::shared_ptr<Quillon::PPrefFloat> staffCleanupTime;  // seconds to clean a room
    std::shared_ptr<Quillon::PPrefInt> staffCleanupTimeLevel;
    Engine::Ref<Engine::Text> levelText;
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

private:
    Quillon::PPrefInt* LevelValue() const;
    int ComputePrice() const;
    void Refresh();
    void Show();
    int Money() const;

    Engine::Event<>::Token m_ClickToken = 0;
    bool m_Wired = false;
};
