#pragma once
#include <string_view>

#include <glm/vec2.hpp>

namespace Engine {
class Painter2D;
struct ScreenRect;
}  // namespace Engine

namespace Lodgecraft::App {

// What the window paints over the game besides the canvases: the pause screen and the
// advertising runtime's banner and full-screen panel (this build reaches no ad network, so they
// are drawn locally). Sizes are in pixels; `pixelsPerUnit` scales the fixed-size parts to the screen.
class WindowOverlays {
public:
    // Dims the game with "Paused" and how to go on.
    static void DrawPause(Engine::Painter2D& painter, float pixelsPerUnit);
    // A banner in its area at the bottom (or top) of the screen.
    static void DrawBanner(Engine::Painter2D& painter, const Engine::ScreenRect& area, std::string_view label);
    // The interstitial over the whole screen with the seconds left and the close button.
    static void DrawInterstitial(Engine::Painter2D& painter, std::string_view label, double secondsLeft,
                                 const Engine::ScreenRect& closeButton, float pixelsPerUnit);
    // Pixels per unit for a screen: 1 on a 540-pixel-wide portrait window, following its shorter side.
    static float PixelsPerUnit(glm::vec2 screenSize);
};

}  // namespace Lodgecraft::App
