#pragma once
#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "platform/ui/Rect.h"

namespace Engine {

// Where an element's own frame (origin at its pivot) lies in canvas space: a canvas point is
// origin + scale × local point. A walk down a canvas places each element from its parent's placement
// (RectTransform::PlaceIn), so drawing or hit-testing a canvas costs O(elements), not O(elements × depth).
struct CanvasPlacement {
    glm::vec2 origin{0};  // the pivot, in canvas space
    glm::vec2 scale{1};   // the product of the local scales down to here
    glm::vec2 size{0};    // the element's own size, before scaling
    glm::vec2 pivot{0};   // the element's pivot (fractions of its size)

    // The element's rectangle in canvas space (a mirrored scale swaps corners; the size stays positive).
    Rect CanvasRect() const {
        const glm::vec2 a = origin + scale * (-pivot * size);
        const glm::vec2 b = origin + scale * ((glm::vec2(1) - pivot) * size);
        const glm::vec2 lo = glm::min(a, b);
        return Rect{lo, glm::max(a, b) - lo};
    }
};

}  // namespace Engine
