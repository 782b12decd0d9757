#pragma once
#include "ui/visibility/SubscriptionEvent.h"

namespace Quillon {

// Shows and hides an interface element, animated or at once. The animated forms raise start and end
// notifications; the immediate forms raise none.
class IUIVisibilityController {
public:
    virtual ~IUIVisibilityController() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ShowImmediately() = 0;
    virtual void HideImmediately() = 0;

    virtual SubscriptionEvent& GetOnStartShowEvent() = 0;
    virtual SubscriptionEvent& GetOnEndShowEvent() = 0;
    virtual SubscriptionEvent& GetOnStartHideEvent() = 0;
    virtual SubscriptionEvent& GetOnEndHideEvent() = 0;
};

}  // namespace Quillon
