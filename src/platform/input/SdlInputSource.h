#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/InputSource.h"
#include "platform/input/KeyCode.h"
#include "platform/render/WindowEvent.h"

namespace Engine {

class Window;

// Feeds Input from a window's event list (read once per frame by Window::PumpEvents) and from the
// first game controller:
// - the primary pointer is the left mouse button, or the first finger on a touch screen (further
//   fingers are ignored until it lifts); mouse events that the system made from a touch are
//   skipped, since the touch itself is read. Positions are the window's drawable pixels from the
//   bottom left;
// - keys by physical place (SDL scan codes), so WASD stays put on any layout; key repeats are not
//   presses;
// - the controller's left stick (x right, y up; the d-pad counts as a full deflection);
// - losing the focus releases everything held, since the releases go to another window.
class SdlInputSource final : public InputSource {
public:
    // Reads `window`'s events, drawable size and game controllers on every poll.
    explicit SdlInputSource(const Window& window);
    // The same, but the events come from `events`, which the host refills every frame from the
    // window's (leaving out presses that it takes for itself, such as a tap on an advertisement).
    SdlInputSource(const Window& window, const std::vector<WindowEvent>& events);
    // Reads `events`, which the caller refills between polls, on a screen of `screenSize` pixels;
    // no controller. For tests and for hosts that make their own events.
    SdlInputSource(const std::vector<WindowEvent>& events, glm::vec2 screenSize);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void Poll(double unscaledTime, InputFrame& frame) override;

    // While suspended (a pause screen is up) the game sees nothing pressed: what is held is released
    // at the next poll, and pointer and key events are ignored until resumed.
    void SetSuspended(bool suspended) { m_Suspended = suspended; }
    bool Suspended() const { return m_Suspended; }
    void SetScreenSize(glm::vec2 size) { m_ScreenSize = size; }
    // The window's drawable size now (the last known size without a window).
    glm::vec2 CurrentScreenSize() const;

    // The key at an SDL scan code (a USB HID usage id); None for keys the game does not know.
    static KeyCode KeyFromScanCode(int scanCode);
    // Whether a game controller is open now.
    bool HasController() const { return m_Controller != nullptr; }

private:
    enum class PointerOwner { None, Mouse, Touch };

    void Apply(const WindowEvent& e, InputFrame& frame);
    void ReleaseAll(InputFrame& frame);
    void PollController(InputFrame& frame);

    const Window* m_Window = nullptr;
    const std::vector<WindowEvent>* m_Events = nullptr;
    glm::vec2 m_ScreenSize{0};
    PointerOwner m_Owner = PointerOwner::None;
    std::int64_t m_Finger = 0;
    bool m_Suspended = false;
    bool m_ControllerSubsystem = false;
    void* m_Controller = nullptr;  // SDL_GameController
    int m_PollsSinceScan = 0;
};

}  // namespace Engine
