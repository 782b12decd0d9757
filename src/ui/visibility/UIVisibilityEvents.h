#pragma once
#include "ui/visibility/IUIVisibilityController.h"
#include "ui/visibility/SubscriptionEvent.h"

namespace Quillon {

// The start and end notifications of a controller that animates by itself (a fade, a slide), and
// the interface's getters for them.
class UIVisibilityEvents : public IUIVisibilityController {
public:
    SubscriptionEvent onStartShow;
    SubscriptionEvent onEndShow;
    SubscriptionEvent onStartHide;
    SubscriptionEvent onEndHide;

    SubscriptionEvent& GetOnStartShowEvent() final { return onStartShow; }
    SubscriptionEvent& GetOnEndShowEvent() final { return onEndShow; }
    SubscriptionEvent& GetOnStartHideEvent() final { return onStartHide; }
    SubscriptionEvent& GetOnEndHideEvent() final { return onEndHide; }
};

}  // namespace Quillon
