#pragma once
#include <array>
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
class PPrefBool;
}
class UpgradeMenu;

// Hires the staff member of one rank. The four hire items are consecutive children of one parent;
// an item's position among its siblings chooses its rank and so its price.
class HireStaffItemUI : public Engine::Component {
public:
    int myIndex = 0;  // position among the parent's children, refreshed every frame
    int price = 0;    // kept as authored for a position outside 0..3
    // Editor-set: whether this rank is hired (the same value as the staff manager's flag).
    std::shared_ptr<Quillon::PPrefBool> hasHiredStaff;
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::Button> buyButton;
    Engine::Ref<Engine::Image> checkmark;
    // Found in the scene at creation (inactive ones too) when not set.
    Engine::Ref<UpgradeMenu> upgradeMenu;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // What the buy button does: charges the price, marks the rank hired and has a staff member walk
    // in at once. Nothing while the money is short or the rank is already hired.
    void HireStaff();

private:
    void Refresh();
    int Money() const;

    struct Shown {
        std::array<const void*, 3> widgets{};
        bool hired = false;
        int price = 0;
        int money = 0;
        bool operator==(const Shown&) const = default;
    };

    Engine::Event<>::Token m_ClickToken = 0;
    bool m_Wired = false;
    Shown m_Shown;
    bool m_HasShown = false;
};
