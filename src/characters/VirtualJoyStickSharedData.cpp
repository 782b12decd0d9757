/*
 * Answers each query from the current source and derives the drag from its two points. Nothing is
 * cached, so a result is as recent as the source's last update.
 */
#include "characters/VirtualJoyStickSharedData.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

glm::vec2 VirtualJoyStickSharedData::MouseDown() const {
    const Source* s = m_Source.Get();
    return s ? s->GetMouseDown() : glm::vec2(0);
}

glm::vec2 VirtualJoyStickSharedData::CurrentMouse() const {
    const Source* s = m_Source.Get();
    return s ? s->GetCurrent() : glm::vec2(0);
}

bool VirtualJoyStickSharedData::Dragging() const {
    const Source* s = m_Source.Get();
    return s && s->GetDragging();
}

bool VirtualJoyStickSharedData::PointerDragging() const {
    const Source* s = m_Source.Get();
    return s && s->GetPointerDragging();
}

std::uint32_t VirtualJoyStickSharedData::SteeringStarts() const {
    const Source* s = m_Source.Get();
    return s ? s->GetSteeringStarts() : 0;
}

glm::vec2 VirtualJoyStickSharedData::RawDragVector() const { return Dragging() ? CurrentMouse() - MouseDown() : glm::vec2(0); }

glm::vec2 VirtualJoyStickSharedData::NormalizedDrag() const {
    const glm::vec2 drag = RawDragVector();
    const float length = glm::length(drag);
    // Both divisors must be positive; the negated form also turns away NaN.
    if (!(length > 0) || !(DragSize > 0)) return glm::vec2(0);
    float m = length / DragSize;
    if (Clamp) m = std::clamp(m, 0.0f, 1.0f);
    // A drag of (30, 40) is 50 long; with DragSize 200 it becomes (0.15, 0.2), a deflection of
    // 0.25.
    return drag / length * m;
}

glm::vec2 VirtualJoyStickSharedData::ClampedCurrentMouse() const {
    const glm::vec2 current = CurrentMouse();
    if (!Clamp) return current;
    const glm::vec2 drag = RawDragVector();
    const float length = glm::length(drag);
    if (length <= DragSize || !(length > 0)) return current;
    // With the base at (100, 100), the pointer at (500, 100) and DragSize 200, the knob stops at
    // (300, 100). A negative DragSize leaves it on the base.
    return MouseDown() + drag / length * std::max(DragSize, 0.0f);
}
