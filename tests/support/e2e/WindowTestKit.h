#pragma once
// Helpers of the tests that run the game in a real window: where outputs go, pixels of a
// screenshot, and window events scripted over game time.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Bitmap.h"
#include "platform/render/WindowEvent.h"

namespace LcTest {

// Into the build folder under ctest, else the temporary folder.
inline std::string OutputPath(const std::string& name) {
    const char* bin = std::getenv("LC_BIN_DIR");
    if (bin && *bin) return std::string(bin) + "/../" + name;
    return (std::filesystem::temp_directory_path() / name).string();
}

inline glm::vec4 Around(const Engine::Bitmap& image, glm::vec2 p, int radius = 2) {
    glm::vec4 sum(0);
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            sum += image.PixelFromBottom(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            ++n;
        }
    }
    return sum / static_cast<float>(n);
}

inline float Distance(glm::vec4 a, glm::vec4 b) { return glm::length(glm::vec3(a) - glm::vec3(b)); }

// How close the colour comes to `color` within `radius` pixels of `p` (light and shade vary over a
// shape, so the best match near where it stands is what counts).
inline float ClosestNear(const Engine::Bitmap& image, glm::vec2 p, int radius, glm::vec4 color) {
    float best = 10;
    for (int dy = -radius; dy <= radius; dy += 2) {
        for (int dx = -radius; dx <= radius; dx += 2) {
            best = std::min(best, Distance(Around(image, p + glm::vec2(dx, dy), 1), color));
        }
    }
    return best;
}

inline Engine::WindowEvent Pointer(Engine::WindowEventType type, glm::vec2 at) {
    Engine::WindowEvent e;
    e.type = type;
    e.position = at;
    e.button = 1;
    return e;
}

inline Engine::WindowEvent EscapeKey() {
    Engine::WindowEvent e;
    e.type = Engine::WindowEventType::KeyDown;
    e.scanCode = 41;  // USB HID usage id of Escape
    e.keyName = "Escape";
    return e;
}

// A timed list of window events, handed to the runner as the frames reach their game times.
struct EventScript {
    struct Timed {
        double at;
        Engine::WindowEvent event;
    };
    std::vector<Timed> events;
    std::size_t next = 0;
    // Frames counted instead of game time, for scripts that run while the game is paused.
    bool byFrame = false;
    int frame = 0;

    void Add(double at, Engine::WindowEvent e) { events.push_back({at, std::move(e)}); }
    // A drag from `from` to `to` over `seconds`, one move a frame, held until `releaseAt`.
    void Drag(double at, glm::vec2 from, glm::vec2 to, double seconds, double releaseAt) {
        Add(at, Pointer(Engine::WindowEventType::MouseDown, from));
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / steps;
            Add(at + seconds * f, Pointer(Engine::WindowEventType::MouseMove, from + (to - from) * f));
        }
        Add(releaseAt, Pointer(Engine::WindowEventType::MouseUp, to));
    }
    void Feed(double gameTime, std::vector<Engine::WindowEvent>& out) {
        const double now = byFrame ? frame++ : gameTime;
        while (next < events.size() && events[next].at <= now + 1e-9) out.push_back(events[next++].event);
    }
};

}  // namespace LcTest
