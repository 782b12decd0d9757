#pragma once
#include "platform/core/Component.h"
#include "platform/event/Event.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

namespace Engine {

// A clickable element: a click on it (down and up on it without a drag) raises onClick while it is
// interactable. The pointer reaches it through a graphic on its object or below it.
class Button final : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    // Raised on every click while interactable. A throwing listener ends the call (the EventSystem logs it).
    Event<> onClick;

    bool WantsFrameCalls() const override { return false; }
    void OnDisable() override { m_Pressed = false; }

    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    // Its own flag, active and enabled, and every enclosing canvas group interactable.
    bool IsInteractable() const;
    // Held down by the pointer right now (for drawing the pressed look).
    bool IsPressed() const { return m_Pressed; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

private:
    bool m_Interactable = true;
    bool m_Pressed = false;
};

}  // namespace Engine
