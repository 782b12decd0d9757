/*
 * Keeps one on/off state and draws it by colour and anchors; a click goes through SetIsOn, which
 * lays out before it notifies.
 */
#include "ui/widgets/Toggle.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Quillon {

void Toggle::SetIsOn(bool on) {
    if (on == m_On) return;
    m_On = on;
    Layout();
    onValueChanged.Invoke(m_On);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_On = on;
    Layout();
}

void Toggle::OnPointerClick(Engine::PointerEventData&) { SetIsOn(!m_On); }

void Toggle::Layout() {
    if (Engine::Image* t = track.Get()) t->SetColor(m_On ? onColor : offColor);
    if (Engine::RectTransform* k = knob.Get()) {
        const float x = m_On ? 1.0f : 0.0f;
        // Anchor and pivot share x, so without an offset the knob's own edge meets the parent's
        // edge.
        k->SetAnchors({x, 0.5f}, {x, 0.5f});
        k->SetPivot({x, 0.5f});
    }
}

}  // namespace Quillon
