#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Quillon {
class PPrefInt;
}
namespace IdleArcade {
class StuffBundleController;
class IPurchaseNotifier;
}  // namespace IdleArcade

namespace Lodgecraft {

// Keeps the player's carried stack in line with the money at creation and after every purchase;
// between those the stack follows the money by itself (collecting adds, paying throws out). The
// stack counts stacks flying onto it before the money does, so it equals the money once they land.
class MoneyStackController : public Engine::Component {
public:
    // Editor-set.
    std::shared_ptr<Quillon::PPrefInt> moneyStorage;
    Engine::Ref<IdleArcade::StuffBundleController> stuffBundleController;
    // The upgrade menu; found at creation, also when its object is inactive.
    Engine::Ref<IdleArcade::IPurchaseNotifier> upgradeMenu;

    void Awake() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

private:
    void OnPurchaseItem();

    Engine::Event<>::Token m_PurchaseToken = 0;
};

}  // namespace Lodgecraft
