#pragma once
#include <algorithm>
#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/Rect.h"

namespace Engine {

// What the window draws while an interstitial shows: a panel over the whole screen with a label,
// the seconds left and a close button in the top-left corner (the game's settings gear holds the
// top-right one: a close button there sat over it, so a tap as the panel went hit the gear).
struct InterstitialPanel {
    static constexpr float kCloseSize = 48;  // in density-independent pixels
    static constexpr float kCloseMargin = 16;

    bool visible = false;
    std::string label = "Advertisement";
    std::string adNetwork;
    std::string placement;
    double shownAt = 0;    // unscaled time
    double closesAt = 0;   // unscaled time; it closes by itself then

    double SecondsLeft(double unscaledNow) const { return visible ? std::max(0.0, closesAt - unscaledNow) : 0.0; }
    static Rect PanelRect(glm::vec2 screenSize) { return Rect{{0, 0}, screenSize}; }
    static Rect CloseButtonRect(glm::vec2 screenSize, float pixelsPerUnit = 1) {
        const float size = kCloseSize * pixelsPerUnit;
        const float margin = kCloseMargin * pixelsPerUnit;
        return Rect{{margin, screenSize.y - margin - size}, {size, size}};
    }
};

}  // namespace Engine
