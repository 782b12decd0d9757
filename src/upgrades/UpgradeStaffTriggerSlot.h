#pragma once
#include "idle_arcade/ITriggerSlot.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class UpgradeMenu;

namespace Lodgecraft {

// The upgrade desk's spot on the floor (with a trigger collider): stepping on it opens the menu.
// Leaving it does not close the menu; only the menu's close button does.
class UpgradeStaffTriggerSlot : public Engine::Component, public ITriggerSlot {
public:
    Engine::Ref<UpgradeMenu> upgradeMenu;  // editor-set

    void Awake() override;
    bool WantsFrameCalls() const override { return false; }

    void TriggerEnter(Engine::GameObject& go) override;
    void TriggerExit(Engine::GameObject& go) override;
};

}  // namespace Lodgecraft
