#pragma once
#include <glm/vec2.hpp>

namespace Engine {

// What a pointer handler is told. Positions are screen pixels, origin bottom-left, y up.
struct PointerEventData {
    static constexpr int kPrimaryPointer = 0;  // the mouse, or the first touch

    int pointerId = kPrimaryPointer;
    glm::vec2 position{0};       // where the pointer is now
    glm::vec2 delta{0};          // its movement since the previous frame
    glm::vec2 pressPosition{0};  // where the current press began
    bool dragging = false;       // a drag has begun during this press
    bool eligibleForClick = false;
};

}  // namespace Engine
