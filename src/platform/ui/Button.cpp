/*
 * Turns pointer events into a pressed state and onClick, asking IsInteractable() afresh at both
 * press and click.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace Engine {

void Button::SetInteractable(bool interactable) {
    m_Interactable = interactable;
    // Switching back on does not restore the press; only the next pointer down can.
    if (!interactable) m_Pressed = false;
}

bool Button::IsInteractable() const {
    return m_Interactable && IsActiveAndEnabled() && !IsDestroying() && CanvasGroup::InteractableFor(gameObject());
}

void Button::OnPointerDown(PointerEventData&) { m_Pressed = IsInteractable(); }

void Button::OnPointerUp(PointerEventData&) { m_Pressed = false; }

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace Engine
