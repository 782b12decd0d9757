#pragma once
#include <glm/vec2.hpp>

namespace Engine {

class Window;

// F11 / Alt+Enter: the window covers its display, borderless, and goes back to the size and place
// it had. Done by sizing the window rather than by asking the window manager for its fullscreen
// state: where no window manager answers (a bare X server, some kiosks) that request changes what
// SDL reports but not the window, so the picture was drawn for a size the window did not have and
// never came back. A window opened fullscreen goes back to `windowedSize`.
class WindowModeSwitch {
public:
    WindowModeSwitch(Window& window, glm::ivec2 windowedSize, bool openedFullscreen);

    bool IsFullscreen() const { return m_Fullscreen; }
    void Toggle() { Set(!m_Fullscreen); }
    void Set(bool fullscreen);

private:
    Window& m_Window;
    // Unread in the browser, where the page's fullscreen sizes the canvas.
    [[maybe_unused]] glm::ivec2 m_WindowedSize;
    [[maybe_unused]] glm::ivec2 m_WindowedPosition{-1, -1};  // none yet: centred
    bool m_Fullscreen = false;
    [[maybe_unused]] bool m_SystemFullscreen = false;  // opened with the system's fullscreen flag
};

}  // namespace Engine
