/*
 * Builds each frame's input from the window's event list and from the first game controller that
 * opens. Poll replays the events in order onto the frame, then reads the controller's current
 * state. m_Owner records whether the mouse or one finger holds the pointer, so that the two cannot
 * mix within a press. Losing focus or being suspended releases everything held. The event list is
 * only read here: whoever owns it must keep it alive, and refill it between polls, or the same
 * events apply again.
 */
#include "platform/input/SdlInputSource.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/render/Window.h"

namespace Engine {

namespace {

constexpr int kControllerScanInterval = 60;  // polls between looks for a newly plugged controller

void Press(InputFrame& frame, KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    if (frame.keysHeld.test(i)) return;  // a press whose release we missed is not a new press
    frame.keysHeld.set(i);
    frame.keysWentDown.set(i);
}

// A key that is not held raises no edge, so the real key-up arriving after ReleaseAll has no
// effect.
void Lift(InputFrame& frame, KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    if (!frame.keysHeld.test(i)) return;
    frame.keysHeld.reset(i);
    frame.keysWentUp.set(i);
}

float Axis(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    // SDL's axis runs from -32768 to 32767, so the lowest value divides to slightly below -1 and
    // needs the clamp.
    const float v = static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) / 32767.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

SdlInputSource::SdlInputSource(const Window& window) : SdlInputSource(window, window.Events()) {}

// Keeps pointers to the window and the events, so both must outlive this source.
SdlInputSource::SdlInputSource(const Window& window, const std::vector<WindowEvent>& events) : m_Window(&window), m_Events(&events) {
    m_ScreenSize = glm::vec2(window.DrawableSize());
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        m_ControllerSubsystem = true;
        m_PollsSinceScan = kControllerScanInterval;  // look at the first poll
    } else {
        // A failure here is not fatal: PollController returns at once and the window's events
        // still work.
        Log::Warning("Game controllers are not available ({}); steer with the mouse or the keys", SDL_GetError());
    }
}

// Takes no window, so the size given here stands until a Resized event changes it.
SdlInputSource::SdlInputSource(const std::vector<WindowEvent>& events, glm::vec2 screenSize)
    : m_Events(&events), m_ScreenSize(screenSize) {}

SdlInputSource::~SdlInputSource() {
    // The controller has to be closed before the subsystem it belongs to shuts down.
    if (m_Controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(m_Controller));
    if (m_ControllerSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The ranges rely on both enums listing these keys in the same unbroken order: SDL's W is 22 after
// its A, and KeyCode::A + 22 is KeyCode::W. Codes with no match give None, which Apply ignores.
KeyCode SdlInputSource::KeyFromScanCode(int scanCode) {
    if (scanCode >= SDL_SCANCODE_A && scanCode <= SDL_SCANCODE_Z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scanCode - SDL_SCANCODE_A));
    }
    // The digit row runs 1..9, then 0.
    if (scanCode >= SDL_SCANCODE_1 && scanCode <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (scanCode - SDL_SCANCODE_1));
    }
    if (scanCode >= SDL_SCANCODE_F1 && scanCode <= SDL_SCANCODE_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (scanCode - SDL_SCANCODE_F1));
    }
    switch (scanCode) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

glm::vec2 SdlInputSource::CurrentScreenSize() const { return m_Window ? glm::vec2(m_Window->DrawableSize()) : m_ScreenSize; }

void SdlInputSource::Poll(double, InputFrame& frame) {
    // Read again on each poll, so the size is current even when no Resized event arrived.
    if (m_Window) m_ScreenSize = glm::vec2(m_Window->DrawableSize());
    for (const WindowEvent& e : *m_Events) {
        if (e.type == WindowEventType::Resized && e.size.x > 0 && e.size.y > 0) m_ScreenSize = glm::vec2(e.size);
        // Key-ups may go elsewhere once focus is lost, which would leave keys stuck down. Events
        // later in the list still apply, so a press after the focus loss counts.
        if (e.type == WindowEventType::FocusLost) ReleaseAll(frame);
        if (!m_Suspended) Apply(e, frame);
    }
    // Covers a suspension that began with something held; on later polls nothing is left to
    // release.
    if (m_Suspended) ReleaseAll(frame);
    // A window with no drawable area, as when minimised, keeps the last usable size.
    if (m_ScreenSize.x >= 1 && m_ScreenSize.y >= 1) frame.screenSize = m_ScreenSize;
    PollController(frame);
    // Has to come after PollController, which runs even while suspended and writes the stick.
    if (m_Suspended) frame.leftStick = glm::vec2(0);
}

void SdlInputSource::Apply(const WindowEvent& e, InputFrame& frame) {
    switch (e.type) {
        case WindowEventType::MouseDown:
            // Mouse events that stem from a touch are dropped, since the touch cases handle the
            // finger. A press while a finger owns the pointer is ignored, and so is its release,
            // because the mouse never became the owner.
            if (e.fromTouch || e.button != 1 || m_Owner != PointerOwner::None) return;
            m_Owner = PointerOwner::Mouse;
            frame.pointerPosition = e.position;
            frame.pointerHeld = true;
            frame.pointerWentDown = true;
            return;
        case WindowEventType::MouseUp:
            if (e.fromTouch || e.button != 1 || m_Owner != PointerOwner::Mouse) return;
            m_Owner = PointerOwner::None;
            frame.pointerPosition = e.position;
            frame.pointerHeld = false;
            frame.pointerWentUp = true;
            return;
        case WindowEventType::MouseMove:
            // With no owner the mouse still moves the pointer, so hovering works without a button
            // down.
            if (e.fromTouch || m_Owner == PointerOwner::Touch) return;
            frame.pointerPosition = e.position;
            return;
        case WindowEventType::TouchDown:
            // Further fingers are ignored while one is down. After the first lifts, a finger still
            // resting on the screen does not take over; that needs a new touch.
            if (m_Owner != PointerOwner::None) return;
            m_Owner = PointerOwner::Touch;
            m_Finger = e.fingerId;
            frame.pointerPosition = e.position;
            frame.pointerHeld = true;
            frame.pointerWentDown = true;
            return;
        case WindowEventType::TouchMove:
            if (m_Owner == PointerOwner::Touch && e.fingerId == m_Finger) frame.pointerPosition = e.position;
            return;
        case WindowEventType::TouchUp:
            if (m_Owner != PointerOwner::Touch || e.fingerId != m_Finger) return;
            m_Owner = PointerOwner::None;
            // The position is taken from the release too, so the frame of the up edge shows where
            // the finger left.
            frame.pointerPosition = e.position;
            frame.pointerHeld = false;
            frame.pointerWentUp = true;
            return;
        case WindowEventType::KeyDown:
            if (e.repeat) return;
            if (const KeyCode key = KeyFromScanCode(e.scanCode); key != KeyCode::None) Press(frame, key);
            return;
        case WindowEventType::KeyUp:
            if (const KeyCode key = KeyFromScanCode(e.scanCode); key != KeyCode::None) Lift(frame, key);
            return;
        default: return;
    }
}

// Raises an up edge for whatever was held. A press from earlier in the same poll keeps its down
// edge and so still counts as a tap.
void SdlInputSource::ReleaseAll(InputFrame& frame) {
    if (frame.pointerHeld) {
        frame.pointerHeld = false;
        frame.pointerWentUp = true;
    }
    // With no owner, the late mouse or touch release is ignored and cannot raise a second up edge.
    m_Owner = PointerOwner::None;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (frame.keysHeld.test(i)) Lift(frame, static_cast<KeyCode>(i));
    }
    frame.leftStick = glm::vec2(0);
}

void SdlInputSource::PollController(InputFrame& frame) {
    if (!m_ControllerSubsystem) return;
    auto* controller = static_cast<SDL_GameController*>(m_Controller);
    if (controller && !SDL_GameControllerGetAttached(controller)) {
        SDL_GameControllerClose(controller);
        m_Controller = controller = nullptr;
        // The frame carries over the previous stick, and without a controller nothing below would
        // overwrite it.
        frame.leftStick = glm::vec2(0);
        Log::Info("The game controller was unplugged");
    }
    // The count rises only while no controller is open. The constructor starts it at the interval,
    // so the first poll looks at once and later looks come every 60 polls.
    if (!controller && ++m_PollsSinceScan >= kControllerScanInterval) {
        m_PollsSinceScan = 0;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            // A device that fails to open is passed over and the next one tried.
            if ((controller = SDL_GameControllerOpen(i)) != nullptr) {
                m_Controller = controller;
                const char* name = SDL_GameControllerName(controller);
                Log::Info("Steering with the game controller '{}' too", name ? name : "unnamed");
                break;
            }
        }
    }
    if (!controller) return;
    // SDL's vertical axis grows downward, so it is negated to make up positive.
    glm::vec2 stick(Axis(controller, SDL_CONTROLLER_AXIS_LEFTX), -Axis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    const glm::vec2 pad(static_cast<float>(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) -
                            static_cast<float>(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT)),
                        static_cast<float>(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP)) -
                            static_cast<float>(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN)));
    // A pressed direction pad overrides the stick. Right and up together give (1, 1), scaled to
    // about (0.71, 0.71) so that a diagonal is no stronger than a single direction. Opposite
    // buttons cancel to zero and leave the stick in charge.
    if (pad != glm::vec2(0)) stick = pad / std::sqrt(pad.x * pad.x + pad.y * pad.y);
    frame.leftStick = stick;
}

}  // namespace Engine
