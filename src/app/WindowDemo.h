#pragma once
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/RenderStats.h"

namespace Lodgecraft::App {

struct WindowDemoOptions {
    int width = 540;
    int height = 960;
    int frames = 30;
    bool hidden = true;
    std::string screenshotPath;  // empty: no screenshot
};

// What the demo drew, with places in the screenshot (pixels from the bottom left) whose colour is
// known, so a test can check the picture.
struct WindowDemoResult {
    bool ok = false;
    std::string error;
    std::string description;  // GL version and device
    Engine::RenderStats stats;
    int shapes = 0;
    glm::vec2 floorPoint{0};  // bare lobby floor
    glm::vec4 floorColor{0};
    glm::vec2 characterPoint{0};  // the middle of the player's body
    glm::vec4 characterColor{0};
};

// Opens a window, builds a small hotel corner (floors, walls, beds, a desk, guests, the player,
// money, an unlock spot with its price, a guide path and effects), runs `frames` frames through
// the renderer and writes the last one to `screenshotPath`.
WindowDemoResult RunWindowDemo(const WindowDemoOptions& options);

}  // namespace Lodgecraft::App
