/*
 * Works out a graphic's drawn alpha and its pointer hits afresh on each call from its
 * RectTransform, its canvas and the canvas groups around it.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

glm::vec4 Graphic::EffectiveColor() const {
    glm::vec4 c = m_Color;
    c.a *= CanvasGroup::AlphaFor(gameObject());
    return c;
}

bool Graphic::IsHitAt(glm::vec2 screenPoint) const {
    if (!m_RaycastTarget || !IsActiveAndEnabled() || IsDestroying()) return false;
    const RectTransform* rect = GetRectTransform();
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    // The root canvas's mode decides, even for a graphic on a nested canvas. Without a
    // RectTransform or a canvas there is no screen rectangle to test, so nothing is hit.
    if (!canvas || canvas->RootCanvas().RenderMode() != CanvasRenderMode::ScreenSpaceOverlay) return false;
    if (!rect->ContainsScreenPoint(screenPoint)) return false;
    return CanvasGroup::BlocksRaycastsFor(gameObject());
}

}  // namespace Engine
