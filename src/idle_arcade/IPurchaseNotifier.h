#pragma once
#include "platform/event/Event.h"

namespace IdleArcade {

// Raises a notification after every purchase that took money (the upgrade menu's OnPurchaseItem),
// so that the carried stack can be rebuilt from the money left.
class IPurchaseNotifier {
public:
    virtual ~IPurchaseNotifier() = default;
    virtual Engine::Event<>& PurchaseNotification() = 0;
};

}  // namespace IdleArcade
