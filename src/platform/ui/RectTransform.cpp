/*
 * Turns anchors, pivot, size delta and anchored position into rectangles in canvas, screen and
 * world space. Placement climbs to the root canvas, or to the topmost rectangle, and PlaceIn
 * applies one level at a time on the way back down; the other queries build on that result.
 * Nothing is cached here, so each Size or rectangle query repeats the climb, while changes to a
 * parent show at once. The setters run the same sums backwards and store only an anchored position
 * or a size delta.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExactComponent.h"

namespace Engine {

bool RectTransform::IsRootCanvasRect() const {
    const Canvas* canvas = ExactComponent<Canvas>(gameObject());
    return canvas && canvas->IsRootCanvas();
}

RectTransform* RectTransform::ParentRect() const {
    // A root canvas is placed by its Canvas, so it has no parent rectangle even when its object
    // sits under another one.
    if (IsRootCanvasRect()) return nullptr;
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        // Ancestors without a RectTransform are passed over, and their transforms do not affect
        // the placement.
        if (auto* rect = ExactComponent<RectTransform>(t->gameObject())) return rect;
    }
    return nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        if (auto* canvas = ExactComponent<Canvas>(t->gameObject())) return canvas;
    }
    return nullptr;
}

glm::vec2 RectTransform::PivotInParent(glm::vec2 parentSize, glm::vec2 parentPivot) const {
    const glm::vec2 parentMin = -parentPivot * parentSize;
    const glm::vec2 anchorAtPivot = m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot;
    return parentMin + parentSize * anchorAtPivot + m_AnchoredPosition;
}

CanvasPlacement RectTransform::PlaceIn(const CanvasPlacement& parent) const {
    CanvasPlacement here;
    // The size delta is added to the stretched span: a parent of 200 with anchors 0.25 to 0.75 and
    // a delta of 20 gives 120.
    here.size = parent.size * (m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    const glm::vec3 s = transform().LocalScale();
    // The offset uses the parent's scale only; the element's own scale affects its contents, not
    // where its pivot lies. The size stays unscaled.
    here.origin = parent.origin + parent.scale * PivotInParent(parent.size, parent.pivot);
    here.scale = parent.scale * glm::vec2(s.x, s.y);
    here.pivot = m_Pivot;
    return here;
}

CanvasPlacement RectTransform::Placement() const {
    // The root canvas supplies its own placement, which ends the recursion.
    if (const Canvas* canvas = ExactComponent<Canvas>(gameObject()); canvas && canvas->IsRootCanvas()) return canvas->RootPlacement();
    const RectTransform* parent = ParentRect();
    return PlaceIn(parent ? parent->Placement() : CanvasPlacement{});
}

glm::vec2 RectTransform::Size() const { return Placement().size; }

Rect RectTransform::LocalRect() const {
    const glm::vec2 size = Size();
    return Rect{-m_Pivot * size, size};
}

Rect RectTransform::CanvasRect() const { return Placement().CanvasRect(); }

Rect RectTransform::ScreenRect() const {
    const Rect r = CanvasRect();
    const Canvas* canvas = GetCanvas();
    // Only overlay canvases are converted to pixels; otherwise the result stays in canvas units.
    if (!canvas || canvas->RootCanvas().RenderMode() != CanvasRenderMode::ScreenSpaceOverlay) return r;
    const float f = canvas->ScaleFactor();
    return Rect{r.min * f, r.size * f};
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = CanvasRect();
    // The order is lower left, upper left, upper right, lower right.
    const std::array<glm::vec2, 4> corners = {r.min, glm::vec2(r.min.x, r.Max().y), r.Max(), glm::vec2(r.Max().x, r.min.y)};
    std::array<glm::vec3, 4> out{};
    const Canvas* canvas = GetCanvas();
    if (!canvas) {
        for (std::size_t i = 0; i < 4; ++i) out[i] = glm::vec3(corners[i], 0);
        return out;
    }
    const Canvas& root = canvas->RootCanvas();
    if (root.RenderMode() == CanvasRenderMode::ScreenSpaceOverlay) {
        const float f = canvas->ScaleFactor();
        for (std::size_t i = 0; i < 4; ++i) out[i] = glm::vec3(corners[i] * f, 0);
        return out;
    }
    // World space: canvas space has its origin at the canvas's lower-left corner, and the canvas
    // object's Transform sits at the canvas's pivot.
    const RectTransform* rootRect = root.GetComponent<RectTransform>();
    // Corners must be relative to the pivot before the transform is applied. On an 800 by 600
    // canvas with a centred pivot, the corner (400, 300) becomes (0, 0) and lands on the object's
    // own position.
    const glm::vec2 pivotOffset = rootRect ? rootRect->Pivot() * root.CanvasSize() : glm::vec2(0);
    for (std::size_t i = 0; i < 4; ++i) out[i] = root.transform().TransformPoint(glm::vec3(corners[i] - pivotOffset, 0));
    return out;
}

glm::vec2 RectTransform::ScreenPosition() const {
    const CanvasPlacement p = Placement();
    const Canvas* canvas = GetCanvas();
    const bool overlay = canvas && canvas->RootCanvas().RenderMode() == CanvasRenderMode::ScreenSpaceOverlay;
    return overlay ? p.origin * canvas->ScaleFactor() : p.origin;
}

void RectTransform::SetScreenPosition(glm::vec2 screenPoint) {
    // A NaN or infinity stored in the anchored position would spread to every later placement of
    // this element and its children.
    if (IsRootCanvasRect() || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return;
    const Canvas* canvas = GetCanvas();
    const bool overlay = canvas && canvas->RootCanvas().RenderMode() == CanvasRenderMode::ScreenSpaceOverlay;
    const glm::vec2 canvasPoint = overlay ? screenPoint / canvas->ScaleFactor() : screenPoint;

    const RectTransform* parentRect = ParentRect();
    const CanvasPlacement parent = parentRect ? parentRect->Placement() : CanvasPlacement{};
    if (parent.scale.x == 0 || parent.scale.y == 0) return;  // a collapsed parent has no inverse
    const glm::vec2 inParent = (canvasPoint - parent.origin) / parent.scale;
    // PivotInParent already includes the current anchored position, so it is taken out to leave
    // the anchor reference alone. With the reference at 100 and a target of 130, the new anchored
    // position is 30.
    const glm::vec2 withoutOffset = PivotInParent(parent.size, parent.pivot) - m_AnchoredPosition;
    m_AnchoredPosition = inParent - withoutOffset;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const RectTransform* parentRect = ParentRect();
    const glm::vec2 parentSize = parentRect ? parentRect->Size() : glm::vec2(0);
    const int i = axis == Axis::Horizontal ? 0 : 1;
    // Solves PlaceIn's size formula for the delta: a size of 150 in a parent of 200 with anchors 0
    // to 1 needs -50. Without a parent rectangle the delta is the size itself. The pivot stays
    // where it is, since its position does not depend on the delta.
    m_SizeDelta[i] = size - parentSize[i] * (m_AnchorMax[i] - m_AnchorMin[i]);
}

}  // namespace Engine
