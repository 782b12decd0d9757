#pragma once
#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/ui/CanvasPlacement.h"
#include "platform/ui/Rect.h"

namespace Engine {

class Canvas;

// The rectangle of an interface element, beside its object's Transform. Its placement inside the
// parent's rectangle (the nearest ancestor with a RectTransform):
//   corners:  parent min + parent size × anchorMin (and × anchorMax), grown by the size delta
//   size:     parent size × (anchorMax − anchorMin) + sizeDelta
//   pivot:    at parent min + parent size × lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// The Transform's local scale (x, y) scales the element and its children about the pivot; below a
// canvas the Transform's position and rotation are not used. A root canvas's own rectangle is driven
// by the canvas (the screen for screen-space canvases; sizeDelta for world-space ones, placed in the
// world by the canvas object's Transform).
// Canvas space: canvas units with the root canvas's lower-left corner at (0, 0). Screen space:
// pixels, origin bottom-left, y up. Values are computed on demand from the current fields.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    bool WantsFrameCalls() const override { return false; }

    glm::vec2 AnchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(glm::vec2 anchor) { m_AnchorMin = anchor; }
    glm::vec2 AnchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(glm::vec2 anchor) { m_AnchorMax = anchor; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        m_AnchorMin = min;
        m_AnchorMax = max;
    }
    glm::vec2 Pivot() const { return m_Pivot; }
    void SetPivot(glm::vec2 pivot) { m_Pivot = pivot; }
    glm::vec2 AnchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(glm::vec2 position) { m_AnchoredPosition = position; }
    glm::vec2 SizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(glm::vec2 size) { m_SizeDelta = size; }
    // Makes the size along the axis `size`, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The size in its own units (before its own scale).
    glm::vec2 Size() const;
    // The rectangle in its own frame, whose origin is the pivot: min = −pivot × size.
    Rect LocalRect() const;
    // The rectangle in canvas space, with the scales of this element and its ancestors applied.
    Rect CanvasRect() const;
    // The rectangle in screen pixels for a screen-space canvas (canvas rect × scale factor); the
    // canvas rect for a world-space canvas or an element outside any canvas.
    Rect ScreenRect() const;
    // The corners in world space: bottom-left, top-left, top-right, bottom-right. The world of a
    // screen-space canvas is the screen: pixels at z = 0.
    std::array<glm::vec3, 4> WorldCorners() const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }

    // The pivot in screen pixels (screen-space canvases); setting it moves the anchored position.
    glm::vec2 ScreenPosition() const;
    void SetScreenPosition(glm::vec2 screenPoint);

    // Its placement when its parent rect is placed at `parent` (ignores whether it is a root canvas).
    CanvasPlacement PlaceIn(const CanvasPlacement& parent) const;
    // Its placement found by walking up to its canvas: O(depth).
    CanvasPlacement Placement() const;

    // The nearest canvas at or above this object (inactive ones included); null outside a canvas.
    Canvas* GetCanvas() const;
    // The RectTransform this one is laid out in: the nearest ancestor with one; null at a root
    // canvas or outside any canvas.
    RectTransform* ParentRect() const;

private:
    bool IsRootCanvasRect() const;
    glm::vec2 PivotInParent(glm::vec2 parentSize, glm::vec2 parentPivot) const;

    glm::vec2 m_AnchorMin{0.5f};
    glm::vec2 m_AnchorMax{0.5f};
    glm::vec2 m_Pivot{0.5f};
    glm::vec2 m_AnchoredPosition{0};
    glm::vec2 m_SizeDelta{100, 100};
};

}  // namespace Engine
