#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "ui/visibility/IUIVisibilityController.h"
#include "ui/visibility/SubscriptionEvent.h"

namespace Quillon {

// Forwards every call to the visibility controllers on a list of objects, in list order. Its
// notifications are those of the controller on the first listed object.
class ComposeCanvasElementVisibilityController final : public Engine::Component, public IUIVisibilityController {
public:
    // Set by the level builder; objects without a visibility controller are dropped at creation.
    std::vector<Engine::Ref<Engine::GameObject>> visibilityControllers;

    bool WantsFrameCalls() const override { return false; }
    void Awake() override;

    void Show() override;
    void Hide() override;
    void ShowImmediately() override;
    void HideImmediately() override;

    // With no controller on the first listed object these return an event of this component that
    // is never raised (and say so in the log once).
    SubscriptionEvent& GetOnStartShowEvent() override;
    SubscriptionEvent& GetOnEndShowEvent() override;
    SubscriptionEvent& GetOnStartHideEvent() override;
    SubscriptionEvent& GetOnEndHideEvent() override;

private:
    // The first component on the object that implements the interface, other than this one.
    IUIVisibilityController* ControllerOn(const Engine::GameObject* object) const;
    void ForEachController(void (IUIVisibilityController::*operation)());
    SubscriptionEvent& FirstEvent(SubscriptionEvent& (IUIVisibilityController::*getter)());

    SubscriptionEvent m_Unconnected;
    bool m_Forwarding = false;  // guards against lists that lead back here
    bool m_WarnedUnconnected = false;
};

}  // namespace Quillon
