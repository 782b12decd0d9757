/*
 * Switches a window between windowed and fullscreen and remembers which it is in. On the desktop,
 * going fullscreen saves the window's size and place, then stretches it borderless over its
 * display; going back restores them. In the browser the request goes to the window, and its answer
 * is kept.
 */
#include "platform/display/WindowModeSwitch.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/render/Window.h"

namespace Engine {

WindowModeSwitch::WindowModeSwitch(Window& window, glm::ivec2 windowedSize, bool openedFullscreen)
    : m_Window(window), m_WindowedSize(windowedSize), m_Fullscreen(openedFullscreen), m_SystemFullscreen(openedFullscreen) {}

void WindowModeSwitch::Set(bool fullscreen) {
    if (fullscreen == m_Fullscreen) return;
#ifdef __EMSCRIPTEN__
    // The page's own fullscreen: the browser sizes the canvas.
    m_Window.SetFullscreen(fullscreen);
    // Read back rather than assumed, so the state follows what the window reports.
    m_Fullscreen = m_Window.IsFullscreen();
#else
    auto* sdl = static_cast<SDL_Window*>(m_Window.NativeHandle());
    if (!sdl) return;
    if (fullscreen) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(sdl, &x, &y);
        SDL_GetWindowSize(sdl, &w, &h);
        if (w > 0 && h > 0) {
            m_WindowedSize = {w, h};
            m_WindowedPosition = {x, y};
        }
        const int display = SDL_GetWindowDisplayIndex(sdl);
        SDL_Rect bounds{};
        // Checked before the window is touched: on failure it stays windowed and a later call can
        // try again.
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
            Log::Warning("Cannot go fullscreen: the display's size is unknown ({})", SDL_GetError());
            return;
        }
        SDL_SetWindowBordered(sdl, SDL_FALSE);
        SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
        SDL_SetWindowSize(sdl, bounds.w, bounds.h);
        SDL_RaiseWindow(sdl);
    } else {
        // Only a window opened fullscreen has this state to leave, and only once; later switches
        // use the borderless way.
        if (m_SystemFullscreen) {
            m_Window.SetFullscreen(false);
            m_SystemFullscreen = false;
        }
        SDL_SetWindowBordered(sdl, SDL_TRUE);
        SDL_SetWindowSize(sdl, m_WindowedSize.x, m_WindowedSize.y);
        if (m_WindowedPosition.x >= 0) SDL_SetWindowPosition(sdl, m_WindowedPosition.x, m_WindowedPosition.y);
        else SDL_SetWindowPosition(sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    m_Fullscreen = fullscreen;
#endif
}

}  // namespace Engine
