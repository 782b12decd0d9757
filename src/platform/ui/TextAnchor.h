#pragma once
#include <glm/vec2.hpp>

namespace Engine {

// Where content sits inside a rectangle: a text inside its label, the children inside a layout group.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// The anchor as fractions of the rectangle from its lower-left corner: UpperLeft is (0, 1).
inline glm::vec2 AnchorFraction(TextAnchor anchor) {
    const int index = static_cast<int>(anchor);
    const float column = static_cast<float>(index % 3) * 0.5f;
    const float row = 1.0f - static_cast<float>(index / 3) * 0.5f;
    return {column, row};
}

}  // namespace Engine
