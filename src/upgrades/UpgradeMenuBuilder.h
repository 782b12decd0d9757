#pragma once
#include <array>
#include <memory>

#include "platform/core/Ref.h"

namespace Engine {
class Button;
class RectTransform;
class Scene;
class Transform;
}  // namespace Engine
namespace Quillon {
class PPrefBool;
class PPrefFloat;
class PPrefInt;
}  // namespace Quillon
namespace Lodgecraft {
struct GameConfigs;
}
class HireStaffItemUI;
class PlayerUpgradeItemUI;
class StaffUpgradeItemUI;
class UpgradeMenu;

// Builds the upgrade menu panel under a screen-space canvas: a full-screen dimmed panel (closed:
// transparent, no input) holding a window with two player items, two staff items, four hire items
// (consecutive children of one parent, in rank order) and a close button. Laid out for a
// 1280 x 720 reference canvas; the window keeps its size and stays centred on other screens.
class UpgradeMenuBuilder {
public:
    // The shared values and the tuning record the panel's components hold.
    struct Values {
        std::shared_ptr<Quillon::PPrefInt> money;                // the player's money
        std::shared_ptr<Quillon::PPrefBool> isBlockInputPlayer;  // blocks steering while open
        std::shared_ptr<const Lodgecraft::GameConfigs> gameConfigs;
        std::shared_ptr<Quillon::PPrefInt> playerCapability;  // also the player's line capacity
        std::shared_ptr<Quillon::PPrefInt> playerCapabilityLevel;
        std::shared_ptr<Quillon::PPrefFloat> playerCleaningUpTime;  // also the rooms' player cleaning time
        std::shared_ptr<Quillon::PPrefInt> playerCleaningUpTimeLevel;
        std::shared_ptr<Quillon::PPrefInt> staffCapability;  // also every staff line's capacity
        std::shared_ptr<Quillon::PPrefInt> staffCapabilityLevel;
        std::shared_ptr<Quillon::PPrefFloat> staffCleanupTime;  // also the rooms' staff cleaning time
        std::shared_ptr<Quillon::PPrefInt> staffCleanupTimeLevel;
        // The hire flags of ranks 1 to 4: the same values as the staff manager's.
        std::array<std::shared_ptr<Quillon::PPrefBool>, 4> hiredStaff;
        float displaySpeed = 4.0f;  // fade in or out in 1 / displaySpeed seconds
    };

    // What was built, for wiring (the desk's trigger slot takes `menu`).
    struct Panel {
        Engine::Ref<UpgradeMenu> menu;
        Engine::Ref<Engine::RectTransform> panel;  // the full-screen panel carrying the menu
        Engine::Ref<PlayerUpgradeItemUI> playerCapability;
        Engine::Ref<PlayerUpgradeItemUI> playerCleaningSpeed;
        Engine::Ref<StaffUpgradeItemUI> staffCapability;
        Engine::Ref<StaffUpgradeItemUI> staffCleaningSpeed;
        std::array<Engine::Ref<HireStaffItemUI>, 4> hireStaff;
        Engine::Ref<Engine::Button> closeButton;
    };

    // `canvas` is the Transform of a screen-space canvas (or an element below one). Opens its own
    // build scope, so the components awake with their fields filled; call it inside the level's
    // scope to have them awake with the rest of the level.
    static Panel Build(Engine::Scene& scene, Engine::Transform& canvas, const Values& values);
};
