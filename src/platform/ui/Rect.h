#pragma once
#include <glm/vec2.hpp>

namespace Engine {

// An axis-aligned rectangle: its lower-left corner and its size (never negative when made by the
// canvas model).
struct Rect {
    glm::vec2 min{0};
    glm::vec2 size{0};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    float Width() const { return size.x; }
    float Height() const { return size.y; }
    // Edges count as inside, so that neighbouring elements never leave a gap between them.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }

    bool operator==(const Rect&) const = default;
};

}  // namespace Engine
