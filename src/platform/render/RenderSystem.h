#pragma once
#include <string>

#include "platform/core/SceneSystem.h"
#include "platform/render/CanvasDrawer.h"
#include "platform/event/Event.h"

namespace Engine {

class Renderer;
class Window;
class Painter2D;

// Draws the scene at the render point of every frame: the scene through the main camera, the
// scene's canvases, whatever the DrawOverlay listeners paint on top, then a requested screenshot,
// then the swap. Headless runs simply do not add it.
class RenderSystem : public SceneSystem {
public:
    RenderSystem(Renderer& renderer, Window& window) : m_Renderer(renderer), m_Window(window) {}

    // Called with the frame's 2D painter after the scene is drawn, in subscription order.
    Event<Painter2D&> DrawOverlay;
    bool enabled = true;  // false: frames go by undrawn (settling before quitting, runs nobody watches)
    bool swapBuffers = true;
    bool drawCanvases = true;

    // Saved at the end of this frame's drawing (before the swap).
    void RequestScreenshot(std::string path) { m_ScreenshotPath = std::move(path); }
    bool LastScreenshotSaved() const { return m_LastScreenshotSaved; }

    void OnRender(Scene& scene) override;
    bool DrawsScene() const override { return enabled; }

    Renderer& GetRenderer() { return m_Renderer; }

private:
    Renderer& m_Renderer;
    Window& m_Window;
    CanvasDrawer m_Canvases;
    std::string m_ScreenshotPath;
    bool m_LastScreenshotSaved = false;
};

}  // namespace Engine
