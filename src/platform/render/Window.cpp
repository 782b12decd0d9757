/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into a per-frame list of
 * WindowEvents. Create picks a video driver, starts SDL's video subsystem, then tries two context
 * profiles until one yields both window and context. Afterwards PumpEvents empties the previous
 * list and passes each polled event to Translate, which appends a converted event or drops it,
 * updating the close, focus and fullscreen state on the way. Positions leave here in drawable
 * pixels with y counted from the bottom, while SDL counts from the top.
 */
#include "platform/render/Window.h"
#include "platform/render/WindowFocus.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include "platform/core/Log.h"

namespace Engine {

namespace {

// The option wins over SDL_VIDEODRIVER, and both count as the user's choice, which Create does not
// replace by another driver. An environment variable set to an empty string is treated like an
// unset one.
std::string ChooseDriver(const WindowOptions& options, bool& chosenByUser) {
    chosenByUser = true;
    if (!options.videoDriver.empty()) return options.videoDriver;
    if (const char* env = std::getenv("SDL_VIDEODRIVER"); env && *env) return env;
    chosenByUser = false;
    // Naming the driver keeps SDL from trying Wayland first and complaining where there is none.
    if (const char* x = std::getenv("DISPLAY"); x && *x) return "x11";
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) return "wayland";
    return "offscreen";
}

// SDL's KMOD masks cover the left and right key together, so either Shift gives the same single
// bit. Lock keys such as Caps Lock are dropped.
int Modifiers(Uint16 mod) {
    int m = 0;
    if (mod & KMOD_SHIFT) m |= kModShift;
    if (mod & KMOD_CTRL) m |= kModControl;
    if (mod & KMOD_ALT) m |= kModAlt;
    if (mod & KMOD_GUI) m |= kModGui;
    return m;
}

}  // namespace

// On success the returned Window owns the SDL window, the context and one start of the subsystems.
// Each failure path returns null with that start undone or never made.
std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    bool byUser = false;
    std::string driver = ChooseDriver(options, byUser);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // Copied at once, because later SDL calls may overwrite the error text.
        const std::string reason = SDL_GetError();
        // Only a driver picked automatically falls back to offscreen. A named one fails with an
        // error, and offscreen itself has nothing left to fall back to.
        if (byUser || driver == "offscreen") {
            if (error) *error = "cannot start the '" + driver + "' video driver (" + reason + "); run with --headless or set SDL_VIDEODRIVER=offscreen";
            return nullptr;
        }
        Log::Warning("The '{}' video driver did not start ({}); drawing offscreen instead", driver, reason);
        driver = "offscreen";
        // SDL reads the hint while video starts, so it has to be changed before the second try.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (error) *error = std::string("cannot start any video driver (") + SDL_GetError() + "); run with --headless";
            return nullptr;
        }
    }
    std::unique_ptr<Window> window(new Window());
    window->m_Driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : driver;
    window->m_FullscreenKeys = options.fullscreenKeys;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Desktop OpenGL 3.3 core first, OpenGL ES 3.0 (phones, some embedded drivers) second.
    struct Attempt { int profile, major, minor; bool gles; };
    const Attempt desktop{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, gles{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true};
    // Both profiles are tried in either case; preferGles only swaps their order.
    const Attempt attempts[] = {options.preferGles ? gles : desktop, options.preferGles ? desktop : gles};
    std::string lastError;
    for (const Attempt& a : attempts) {
        // Attributes are global to SDL and must be set before the window is created, since they
        // decide its pixel format. Resetting them keeps the first attempt's values out of the
        // second, and each attempt makes a window of its own for the same reason.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                 std::max(options.width, 1), std::max(options.height, 1), flags);
        if (!sdlWindow) {
            lastError = SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
        if (!context) {
            // Saved before the window is destroyed, which could replace the message. Only the last
            // attempt's reason reaches the caller.
            lastError = SDL_GetError();
            SDL_DestroyWindow(sdlWindow);
            continue;
        }
        window->m_Window = sdlWindow;
        window->m_Context = context;
        window->m_Gles = a.gles;
        break;
    }
    // The member is set only once a context exists too, so null here means that both attempts
    // failed.
    if (!window->m_Window) {
        if (error) {
            *error = "cannot make an OpenGL 3.3 or OpenGL ES 3.0 window with the '" + window->m_Driver + "' video driver (" +
                     lastError + ")";
            if (window->m_Driver == "dummy") *error += "; the dummy driver has no OpenGL: use SDL_VIDEODRIVER=offscreen";
            else *error += "; run with --headless, or update the graphics driver";
        }
        // Balances the init above. The destructor skips its own quit when m_Window is null, so the
        // subsystems are released once.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // The swap interval applies to the current context, so this comes first.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window->m_Window), static_cast<SDL_GLContext>(window->m_Context));
    // A refusal matters only when vsync was asked for; the frames then simply run unpaced.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        Log::Warning("Vertical sync is not available here: frames are not paced by the display");
    }
    window->m_Fullscreen = options.fullscreen;
    return window;
}

// Goes in reverse order of creation: the context, its window, then the subsystems both depend on.
Window::~Window() {
    if (m_Context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_Window));
    if (m_Window) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_Window), static_cast<SDL_GLContext>(m_Context)); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_Window)); }

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(m_Window), &w, &h);
    return glm::ivec2(w, h);
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_Window), &w, &h);
    // With no usable drawable size, window units stand in for pixels, which makes the scale in
    // Translate 1.
    if (w <= 0 || h <= 0) return Size();
    return glm::ivec2(w, h);
}

// The flag changes only when SDL accepts the switch, so after a refusal ToggleFullscreen asks for
// the same mode again.
void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(m_Window), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        m_Fullscreen = fullscreen;
    } else {
        Log::Warning("Cannot switch fullscreen {}: {}", fullscreen ? "on" : "off", SDL_GetError());
    }
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(static_cast<SDL_Window*>(m_Window), title.c_str()); }

void Window::PumpEvents() {
    // Clearing first ends the life of the previous frame's events: references into Events() do not
    // outlast a pump.
    m_Events.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(&e);
}

// Takes a void pointer so that the header needs no SDL types. Leaving by return drops the event,
// while leaving the switch by break appends it to m_Events.
void Window::Translate(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    const glm::ivec2 drawable = DrawableSize();
    const glm::ivec2 size = Size();
    // Drawable pixels per window unit, with 1 for a window of no size to avoid dividing by zero.
    const glm::vec2 scale(size.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(size.x) : 1.0f,
                          size.y > 0 ? static_cast<float>(drawable.y) / static_cast<float>(size.y) : 1.0f);
    // Flips y as well as scaling. In a 540 x 960 window with a 1080 x 1920 drawable, the point
    // (10, 100) becomes (20, 1920 - 200) = (20, 1720).
    auto toPixels = [&](float x, float y) { return glm::vec2(x * scale.x, static_cast<float>(drawable.y) - y * scale.y); };
    WindowEvent out;
    // SDL stamps events in milliseconds; the event carries seconds.
    out.timestamp = static_cast<double>(e.common.timestamp) / 1000.0;
    switch (e.type) {
        case SDL_QUIT:
            out.type = WindowEventType::Quit;
            // Nothing in this class resets the flag, so a request to close stays.
            m_ShouldClose = true;
            break;
        case SDL_WINDOWEVENT:
            // A window given up while choosing the GL context still reports its hiding and focus loss.
            if (e.window.windowID != SDL_GetWindowID(static_cast<SDL_Window*>(m_Window))) return;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                out.type = WindowEventType::Resized;
                // In pixels rather than the window units that SDL puts in the event.
                out.size = drawable;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.type = WindowEventType::FocusGained;
                m_Focus = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && FocusLossMeansAway()) {
                out.type = WindowEventType::FocusLost;
                m_Focus = false;
            } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                // Nobody can see the game (a minimised window, a hidden browser tab): as good as away.
                out.type = WindowEventType::FocusLost;
                m_Focus = false;
            } else {
                return;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            out.type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
            out.keyCode = e.key.keysym.sym;
            out.scanCode = e.key.keysym.scancode;
            out.keyName = SDL_GetKeyName(e.key.keysym.sym);
            out.modifiers = Modifiers(e.key.keysym.mod);
            out.repeat = e.key.repeat != 0;
            // Alt+Enter accepts the keypad's Enter too. Key repeats are left out, or holding the
            // key would flip the mode over and over. The key event is still queued for the readers
            // of Events().
            const bool toggle = e.key.keysym.sym == SDLK_F11 ||
                                ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (out.modifiers & kModAlt));
            if (m_FullscreenKeys && e.type == SDL_KEYDOWN && !out.repeat && toggle) ToggleFullscreen();
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown : WindowEventType::MouseUp;
            out.button = e.button.button;
            out.position = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // SDL also reports touches as mouse events under this special id. The mark lets a
            // reader tell them from a real mouse and not count a touch twice.
            out.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEMOTION:
            out.type = WindowEventType::MouseMove;
            out.position = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // A movement is scaled but not offset by the height; only its y sign flips, so moving
            // up is positive.
            out.delta = glm::vec2(static_cast<float>(e.motion.xrel) * scale.x, -static_cast<float>(e.motion.yrel) * scale.y);
            out.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEWHEEL:
            out.type = WindowEventType::MouseWheel;
            out.delta = glm::vec2(e.wheel.preciseX, e.wheel.preciseY);
            // A flipped wheel ("natural" scrolling) reports opposite signs; negating gives one
            // meaning for both settings.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) out.delta = -out.delta;
            out.fromTouch = e.wheel.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            out.type = e.type == SDL_FINGERDOWN ? WindowEventType::TouchDown
                       : e.type == SDL_FINGERUP ? WindowEventType::TouchUp
                                                : WindowEventType::TouchMove;
            out.fingerId = static_cast<std::int64_t>(e.tfinger.fingerId);
            // SDL gives finger positions as shares of the window from 0 to 1, so they are
            // multiplied by the drawable size directly, without scale. With a height of 1920, y =
            // 0.25 from the top becomes 0.75 * 1920 = 1440 from the bottom.
            out.position = glm::vec2(e.tfinger.x * static_cast<float>(drawable.x), (1.0f - e.tfinger.y) * static_cast<float>(drawable.y));
            out.delta = glm::vec2(e.tfinger.dx * static_cast<float>(drawable.x), -e.tfinger.dy * static_cast<float>(drawable.y));
            out.pressure = e.tfinger.pressure;
            break;
        default: return;
    }
    m_Events.push_back(std::move(out));
}

}  // namespace Engine
