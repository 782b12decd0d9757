#pragma once
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

namespace Engine {

enum class WindowEventType {
    Quit,
    Resized,      // size: the new drawable size in pixels
    FocusGained,
    FocusLost,
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,   // delta: wheel steps (y up is away from the user)
    TouchDown,
    TouchUp,
    TouchMove,
};

// Modifier keys held during a key event.
enum KeyModifier : int { kModShift = 1, kModControl = 2, kModAlt = 4, kModGui = 8 };

// One input or window event, as the window read it from the system. Positions are in drawable
// pixels with the origin at the bottom left, like screen points.
struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    double timestamp = 0;    // seconds since the window opened
    // Keys
    int keyCode = 0;         // SDL key code (layout-dependent)
    int scanCode = 0;        // SDL scan code (physical key)
    std::string keyName;     // "A", "Space", "Left", "Escape", ...
    int modifiers = 0;       // KeyModifier bits
    bool repeat = false;
    // Mouse and touch
    int button = 0;          // 1 left, 2 middle, 3 right
    glm::vec2 position{0};
    glm::vec2 delta{0};      // motion in pixels (y up), or wheel steps
    std::int64_t fingerId = 0;
    float pressure = 0;
    bool fromTouch = false;  // a mouse event that the system made from a touch
    // Resize
    glm::ivec2 size{0};
};

}  // namespace Engine
