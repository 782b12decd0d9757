#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/WindowEvent.h"

namespace Engine {

struct WindowOptions {
    std::string title = "Lodgecraft";
    int width = 540;   // portrait, as on a phone
    int height = 960;
    bool fullscreen = false;  // desktop-sized borderless fullscreen
    bool resizable = true;
    bool hidden = false;      // no visible window (tests); drawing and screenshots still work
    bool vsync = false;
    bool fullscreenKeys = true;  // F11 and Alt+Enter toggle fullscreen
    bool preferGles = false;     // try OpenGL ES 3.0 first (checks the phone subset on a desktop)
    // Empty: what SDL_VIDEODRIVER says, else x11 or wayland when their display is set, else the
    // offscreen driver, which renders without any display.
    std::string videoDriver;
};

// An SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 where desktop GL is missing).
// Events are read once per frame by PumpEvents and kept in Events() until the next pump, so that
// input sources read the same list during the frame.
class Window {
public:
    // Null, with the reason in `error`, when no window or context can be made.
    static std::unique_ptr<Window> Create(const WindowOptions& options = {}, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads every pending event; a Quit event (or closing the window) sets ShouldClose.
    void PumpEvents();
    const std::vector<WindowEvent>& Events() const { return m_Events; }
    bool ShouldClose() const { return m_ShouldClose; }
    void RequestClose() { m_ShouldClose = true; }

    void SwapBuffers();
    void MakeCurrent();
    // Window size in screen coordinates, and drawable size in pixels (larger on high-DPI screens).
    glm::ivec2 Size() const;
    glm::ivec2 DrawableSize() const;
    bool IsFullscreen() const { return m_Fullscreen; }
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!m_Fullscreen); }
    bool HasFocus() const { return m_Focus; }
    void SetTitle(const std::string& title);
    bool IsGles() const { return m_Gles; }
    // The video driver in use ("x11", "wayland", "offscreen", ...).
    const std::string& VideoDriver() const { return m_Driver; }
    // The SDL_Window, for platform code that needs it (input); null in no other case.
    void* NativeHandle() const { return m_Window; }

private:
    Window() = default;
    void Translate(const void* sdlEvent);

    void* m_Window = nullptr;   // SDL_Window
    void* m_Context = nullptr;  // SDL_GLContext
    std::vector<WindowEvent> m_Events;
    std::string m_Driver;
    bool m_ShouldClose = false;
    bool m_Fullscreen = false;
    bool m_Focus = true;
    bool m_Gles = false;
    bool m_FullscreenKeys = true;
};

}  // namespace Engine
