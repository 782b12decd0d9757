/*
 * Renders one frame in layers: the scene first, then canvases, then overlay listeners, which
 * record last into the same painter and so land on top.
 */
#include "platform/render/RenderSystem.h"

#include "platform/camera/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace Engine {

void RenderSystem::OnRender(Scene& scene) {
    if (!enabled) return;
    m_Renderer.BeginFrame();
    m_Renderer.DrawScene(scene);
    if (drawCanvases) m_Canvases.Draw(scene, m_Renderer.Painter(), Camera::Main(scene));
    DrawOverlay.Invoke(m_Renderer.Painter());
    m_Renderer.EndFrame();
    // Clearing the path makes each request a single attempt.
    if (!m_ScreenshotPath.empty()) {
        m_LastScreenshotSaved = m_Renderer.Screenshot(m_ScreenshotPath);
        m_ScreenshotPath.clear();
    }
    if (swapBuffers) m_Window.SwapBuffers();
}

}  // namespace Engine
