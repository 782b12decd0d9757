#pragma once
#include <set>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasPlacement.h"

namespace Engine {

class Scene;
class Camera;
class Canvas;
class Graphic;
class Painter2D;
class Transform;
struct ScreenRect;

// Paints the scene's canvases into a Painter2D: root canvases in draw order, each depth first,
// parents before children. Screen-space canvases map canvas units to pixels by their scale factor;
// world-space canvases are projected through the camera (rectangles turn with the canvas in the
// view; texts stay upright). Sprite names of images:
//   ""           a rectangle            "rounded" / "rounded:R"   corners of R canvas units
//   "pill"       fully rounded ends     "circle"                  the ellipse in the rectangle
//   "ring" / "ring:W"  an outline W canvas units wide
//   "coin"       a gold coin            "cash"                    a banknote
//   "gear"       a settings gear        "check" / "cross"         a tick and a close cross
// A pressed Button (on the graphic's object or its parent) is drawn a little darker and smaller.
// An unknown name is drawn as a rectangle, with one warning per name.
class CanvasDrawer {
public:
    // `camera` may be null: world-space canvases are then skipped.
    void Draw(const Scene& scene, Painter2D& painter, const Camera* camera);

private:
    struct Frame {
        Painter2D* painter = nullptr;
        const Camera* camera = nullptr;
        bool world = false;
        float scale = 1;             // pixels per canvas unit (screen space)
        glm::mat4 canvasToWorld{1};  // world space
    };
    void Visit(const Transform& node, const CanvasPlacement& placement, Frame& frame);
    void DrawGraphic(const Graphic& graphic, const CanvasPlacement& placement, Frame& frame);
    // The element's rectangle on screen, its rotation in degrees and pixels per canvas unit; false
    // when it cannot be shown (behind the camera).
    static bool IsUnderPressedButton(const Graphic& graphic);
    bool ToScreen(const CanvasPlacement& placement, const Frame& frame, ScreenRect& rect, float& rotation, float& pixels) const;

    std::set<std::string> m_Warned;
    // Kept between frames so that a steady frame allocates nothing here.
    RootCanvasCache m_RootCache;  // the hierarchy is walked for canvases only after it changed
    std::vector<Canvas*> m_Roots;
    std::vector<Graphic*> m_Graphics;
};

}  // namespace Engine
