#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "platform/services/BannerPosition.h"
#include "platform/ui/Rect.h"

namespace Engine {

// What the window draws in its banner area: a standard 320 × 50 banner, centred at the top or
// bottom edge, narrowed to the screen when the screen is narrower.
struct BannerModel {
    static constexpr float kWidth = 320;  // in density-independent pixels
    static constexpr float kHeight = 50;

    bool visible = false;
    BannerPosition position = BannerPosition::Bottom;
    std::string label = "Advertisement";

    // In screen pixels, origin at the bottom-left corner.
    Rect ScreenRect(glm::vec2 screenSize, float pixelsPerUnit = 1) const {
        const float width = kWidth * pixelsPerUnit < screenSize.x ? kWidth * pixelsPerUnit : screenSize.x;
        const float height = kHeight * pixelsPerUnit < screenSize.y ? kHeight * pixelsPerUnit : screenSize.y;
        const float x = (screenSize.x - width) * 0.5f;
        const float y = position == BannerPosition::Bottom ? 0.0f : screenSize.y - height;
        return Rect{{x, y}, {width, height}};
    }
};

}  // namespace Engine
