#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace Engine {

class RectTransform;

// Something a canvas draws inside its element's rectangle: the common part of images and texts.
// Needs a RectTransform beside it (added at creation when missing).
class Graphic : public Component {
public:
    bool WantsFrameCalls() const override { return false; }
    void Awake() override;

    // Linear RGBA, each 0..1.
    glm::vec4 Color() const { return m_Color; }
    void SetColor(glm::vec4 color) { m_Color = color; }
    // Whether the pointer can hit it (and so be kept from what lies below).
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }

    RectTransform* GetRectTransform() const;
    // The colour to draw: its alpha multiplied by the enclosing canvas groups' alpha.
    glm::vec4 EffectiveColor() const;
    // True when the pointer at this screen point hits it: a raycast target, active and enabled, on
    // a screen-space canvas, inside its rectangle (edges included), and every enclosing canvas group
    // blocks raycasts.
    bool IsHitAt(glm::vec2 screenPoint) const;

protected:
    Graphic(glm::vec4 color, bool raycastTarget) : m_Color(color), m_RaycastTarget(raycastTarget) {}

private:
    glm::vec4 m_Color;
    bool m_RaycastTarget;
};

}  // namespace Engine
