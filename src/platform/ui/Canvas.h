#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/CanvasPlacement.h"

namespace Engine {

class Scene;

enum class CanvasRenderMode {
    ScreenSpaceOverlay,  // drawn over the 3D view, in screen pixels
    WorldSpace,          // a flat panel placed in the world by the canvas object's Transform
};

enum class CanvasScaleMode {
    ConstantPixelSize,    // one canvas unit is ConstantScaleFactor() pixels
    ScaleWithScreenSize,  // canvas units follow the reference resolution, matched by width or height
};

// The root of an interface: the elements below it are laid out by their RectTransforms in canvas
// units, with the canvas's lower-left corner at (0, 0). A screen-space canvas covers the screen: one
// canvas unit is ScaleFactor() screen pixels. A world-space canvas is RectTransform-sized and placed
// by its object's Transform; its scale factor is 1.
// A canvas below another canvas is part of it (laid out, drawn and sorted with the outer one).
// Needs a RectTransform beside it (added at creation when missing).
class Canvas final : public Component {
public:
    bool WantsFrameCalls() const override { return false; }
    void Awake() override;

    CanvasRenderMode RenderMode() const { return m_RenderMode; }
    void SetRenderMode(CanvasRenderMode mode) { m_RenderMode = mode; }
    // Higher orders are drawn later, on top, and take the pointer first.
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) {
        if (m_SortingOrder == order) return;
        m_SortingOrder = order;
        s_OrderChanges.fetch_add(1, std::memory_order_relaxed);
    }
    // Moves on with every change of any canvas's sorting order.
    static std::uint64_t OrderChanges() { return s_OrderChanges.load(std::memory_order_relaxed); }

    CanvasScaleMode ScaleMode() const { return m_ScaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { m_ScaleMode = mode; }
    glm::vec2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(glm::vec2 resolution) { m_ReferenceResolution = resolution; }
    // 0 matches the width, 1 the height, between them a blend in log space; held within 0..1.
    float MatchWidthOrHeight() const { return m_Match; }
    void SetMatchWidthOrHeight(float match);
    float ConstantScaleFactor() const { return m_ConstantScaleFactor; }
    // Values of 0 or less are refused (kept as they were).
    void SetConstantScaleFactor(float factor);

    // Screen pixels per canvas unit. World-space canvases: 1. Nested canvases: their root's.
    float ScaleFactor() const;
    // The screen size in pixels: the scene's Input system's, or the reference resolution when the
    // scene has no Input (tests of layout alone).
    glm::vec2 ScreenSize() const;
    // The size of a root canvas in canvas units (screen-space: the screen ÷ the scale factor).
    glm::vec2 CanvasSize() const;

    // The placement of a root canvas's own rectangle: its lower-left corner at the canvas origin.
    CanvasPlacement RootPlacement() const;

    // Scale factor of a screen for a reference resolution, blending log2 of the width and height
    // ratios by `match`. 1 when either size is not positive.
    static float ScaleFactorFor(glm::vec2 screenSize, glm::vec2 referenceResolution, float match);

    // True when no ancestor carries a canvas.
    bool IsRootCanvas() const;
    // The outermost canvas of this one (itself when it is a root).
    Canvas& RootCanvas();
    const Canvas& RootCanvas() const;

    // The active and enabled root canvases, in drawing order: by sorting order, then by their order
    // in the hierarchy (depth first). The last one is on top.
    // Filled into a caller's list (cleared first), which keeps its storage from frame to frame.
    static void RootCanvasesInDrawOrder(const Scene& scene, std::vector<Canvas*>& out);

private:
    CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int m_SortingOrder = 0;
    static inline std::atomic<std::uint64_t> s_OrderChanges{0};
    CanvasScaleMode m_ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 m_ReferenceResolution{1280, 720};
    float m_Match = 0.5f;
    float m_ConstantScaleFactor = 1;
};

// Canvas::RootCanvasesInDrawOrder without the walk over the hierarchy on every call: the topmost
// canvases (those with no canvas above them, whatever their state) are collected again only when
// the scene's hierarchy changed; each call then keeps the active and enabled ones and sorts them.
// The same result as the walk: a canvas under an inactive object is itself inactive in the
// hierarchy, and one under a pending destruction is pending itself.
class RootCanvasCache {
public:
    void Get(const Scene& scene, std::vector<Canvas*>& out);
    // How many times the topmost canvases were collected (for tests and benches).
    std::uint64_t Collections() const { return m_Collections; }

private:
    std::uint64_t m_SceneId = 0;
    std::uint64_t m_Serial = 0;
    std::uint64_t m_Collections = 0;
    std::vector<Canvas*> m_Topmost;  // hierarchy order
    // The last answer and what it was made from: while no serial moved it is the answer again.
    std::vector<Canvas*> m_Result;
    std::uint64_t m_ResultSerial = ~std::uint64_t{0};
    std::uint64_t m_ResultActivity = 0;
    std::uint64_t m_ResultOrders = 0;
};

}  // namespace Engine
