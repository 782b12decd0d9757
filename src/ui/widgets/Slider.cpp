/*
 * Turns a pointer position into a value from 0 to 1 and places the fill and the handle by their
 * anchors. Press and drag events run through FollowPointer into SetValue, which stores, lays out
 * and only then notifies, so listeners meet the new value already in place.
 */
#include "ui/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Quillon {

void Slider::SetValue(float value) {
    if (!std::isfinite(value)) return;
    const float held = std::clamp(value, 0.0f, 1.0f);
    if (held == m_Value) return;
    m_Value = held;
    Layout();
    onValueChanged.Invoke(m_Value);
}

void Slider::SetValueWithoutNotify(float value) {
    if (!std::isfinite(value)) return;
    m_Value = std::clamp(value, 0.0f, 1.0f);
    Layout();
}

void Slider::OnPointerDown(Engine::PointerEventData& eventData) { FollowPointer(eventData); }
void Slider::OnBeginDrag(Engine::PointerEventData& eventData) { FollowPointer(eventData); }
void Slider::OnDrag(Engine::PointerEventData& eventData) { FollowPointer(eventData); }

void Slider::FollowPointer(const Engine::PointerEventData& eventData) {
    if (!m_Interactable) return;
    const Engine::RectTransform* track = GetComponent<Engine::RectTransform>();
    if (!track) return;
    const Engine::Rect r = track->ScreenRect();
    // The negated test refuses a NaN width as well as zero or less, before the division.
    if (!(r.size.x > 0)) return;
    // A track from x = 100, 200 wide, with the pointer at 150 gives 0.25; past either end SetValue
    // clamps.
    SetValue((eventData.position.x - r.min.x) / r.size.x);
}

void Slider::Layout() {
    if (Engine::RectTransform* f = fill.Get()) {
        f->SetAnchorMin({0, f->AnchorMin().y});
        f->SetAnchorMax({m_Value, f->AnchorMax().y});
    }
    if (Engine::RectTransform* h = handle.Get()) {
        h->SetAnchorMin({m_Value, h->AnchorMin().y});
        h->SetAnchorMax({m_Value, h->AnchorMax().y});
    }
}

}  // namespace Quillon
