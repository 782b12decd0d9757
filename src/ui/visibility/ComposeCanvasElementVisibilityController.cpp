/*
 * Fans one show or hide call out to the controllers found on the listed objects, and answers for
 * their events through the first object alone. Waking prunes the list once; later calls look the
 * controllers up again, so those gone since then are skipped. One flag, shared by the forwarding
 * and the event getters, keeps components that list each other from recursing without end.
 */
#include "ui/visibility/ComposeCanvasElementVisibilityController.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace Quillon {

IUIVisibilityController* ComposeCanvasElementVisibilityController::ControllerOn(const Engine::GameObject* object) const {
    if (!object) return nullptr;
    for (const auto& c : object->Components()) {
        // Without the first test, a list naming this component's own object could resolve to this
        // very forwarder.
        if (c.get() == this || c->IsDestroying()) continue;
        if (auto* controller = dynamic_cast<IUIVisibilityController*>(c.get())) return controller;
    }
    return nullptr;
}

void ComposeCanvasElementVisibilityController::Awake() {
    auto carriesNone = [this](const Engine::Ref<Engine::GameObject>& object) {
        if (ControllerOn(object.Get())) return false;
        Engine::Log::Warning("'{}' lists {} without a visibility controller; it was left out of the list", name(),
                             object ? "'" + object->Name() + "'" : std::string("a missing object"));
        return true;
    };
    // remove_if keeps the order of the rest: if the first object has no controller and the second
    // has one, the second moves to the front and becomes the source of the events.
    visibilityControllers.erase(std::remove_if(visibilityControllers.begin(), visibilityControllers.end(), carriesNone),
                                visibilityControllers.end());
}

void ComposeCanvasElementVisibilityController::ForEachController(void (IUIVisibilityController::*operation)()) {
    // A set flag means an earlier call of this component is still on the stack. If A lists B and B
    // lists A, A's Show reaches B, and B's call back to A ends here.
    if (m_Forwarding) {
        Engine::Log::Error("'{}' leads back to itself through its visibility controllers; remove the loop", name());
        return;
    }
    m_Forwarding = true;
    // The destructor lowers the flag even when a listener's exception passes through the walk;
    // otherwise every later call would be refused as a loop.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_Forwarding};
    // A copy, so that a controller that edits the list does not disturb the walk.
    const std::vector<Engine::Ref<Engine::GameObject>> objects = visibilityControllers;
    for (const auto& object : objects) {
        // Looked up just before its own call, because an earlier controller in the walk may have
        // destroyed this object or its component.
        if (IUIVisibilityController* controller = ControllerOn(object.Get())) (controller->*operation)();
    }
}

void ComposeCanvasElementVisibilityController::Show() { ForEachController(&IUIVisibilityController::Show); }
void ComposeCanvasElementVisibilityController::Hide() { ForEachController(&IUIVisibilityController::Hide); }
void ComposeCanvasElementVisibilityController::ShowImmediately() { ForEachController(&IUIVisibilityController::ShowImmediately); }
void ComposeCanvasElementVisibilityController::HideImmediately() { ForEachController(&IUIVisibilityController::HideImmediately); }

SubscriptionEvent& ComposeCanvasElementVisibilityController::FirstEvent(SubscriptionEvent& (IUIVisibilityController::*getter)()) {
    IUIVisibilityController* first = visibilityControllers.empty() ? nullptr : ControllerOn(visibilityControllers.front().Get());
    if (first && !m_Forwarding) {
        m_Forwarding = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_Forwarding};
        return (first->*getter)();
    }
    // A getter that loops back to this component ends here too. The caller still gets a valid
    // event to subscribe to, and the flag limits the log to one warning however often the getters
    // are called.
    if (!m_WarnedUnconnected) {
        m_WarnedUnconnected = true;
        Engine::Log::Warning("'{}' has no visibility controller on its first listed object; its notifications are never raised", name());
    }
    return m_Unconnected;
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnStartShowEvent() { return FirstEvent(&IUIVisibilityController::GetOnStartShowEvent); }
SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnEndShowEvent() { return FirstEvent(&IUIVisibilityController::GetOnEndShowEvent); }
SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnStartHideEvent() { return FirstEvent(&IUIVisibilityController::GetOnStartHideEvent); }
SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnEndHideEvent() { return FirstEvent(&IUIVisibilityController::GetOnEndHideEvent); }

}  // namespace Quillon
