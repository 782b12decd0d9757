#pragma once
#include <bitset>

#include <glm/vec2.hpp>

#include "platform/input/KeyCode.h"

namespace Engine {

// What the input looked like over one frame. Screen coordinates are pixels with the origin at the
// bottom-left corner of the screen and y up (a window source flips its top-left y).
// The edges record presses and releases seen during the frame, so that a tap shorter than a frame
// still counts; Input adds the edges implied by a change of the held state.
struct InputFrame {
    glm::vec2 pointerPosition{0};  // the mouse, or the first touch
    bool pointerHeld = false;      // the primary button (first touch) is down at the end of the frame
    bool pointerWentDown = false;
    bool pointerWentUp = false;

    std::bitset<kKeyCount> keysHeld;
    std::bitset<kKeyCount> keysWentDown;
    std::bitset<kKeyCount> keysWentUp;

    glm::vec2 leftStick{0};  // a game controller's left stick: x right, y up, each in -1..1
    glm::vec2 screenSize{1280, 720};

    void ClearEdges() {
        pointerWentDown = pointerWentUp = false;
        keysWentDown.reset();
        keysWentUp.reset();
    }
};

}  // namespace Engine
