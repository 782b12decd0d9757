#include "idle_arcade/MoneyStackController.h"

#include "framework/persistent/PPrefInt.h"
#include "idle_arcade/IPurchaseNotifier.h"
#include "idle_arcade/SaturatingInt.h"
#include "idle_arcade/StuffBundleController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Lodgecraft {

void MoneyStackController::Awake() {
    if (!moneyStorage || !stuffBundleController) {
        Engine::Log::Error("MoneyStackController '{}' needs moneyStorage and stuffBundleController: set both", name());
        return;
    }
    stuffBundleController->SetStuffStackImmediately(moneyStorage->Get());
    if (!upgradeMenu) upgradeMenu = scene().FindObjectOfType<IdleArcade::IPurchaseNotifier>(true);
    if (upgradeMenu) m_PurchaseToken = upgradeMenu->PurchaseNotification().Subscribe([this] { OnPurchaseItem(); });
}

void MoneyStackController::OnDestroy() {
    if (upgradeMenu) upgradeMenu->PurchaseNotification().Unsubscribe(m_PurchaseToken);
}

void MoneyStackController::OnPurchaseItem() {
    if (!moneyStorage || !stuffBundleController) return;
    IdleArcade::StuffBundleController& carried = *stuffBundleController;
    // Stacks still flying on are not in the money yet, but their batches will credit it: the
    // stack is rebuilt for the money plus them, so that it equals the money once they have landed.
    carried.RemoveAll();
    carried.SetStuffStackImmediately(IdleArcade::AddSaturated(moneyStorage->Get(), carried.IncomingValue()));
}

}  // namespace Lodgecraft
