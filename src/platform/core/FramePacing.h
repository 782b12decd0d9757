#pragma once
#include <chrono>

namespace Engine {

// Ends a frame that started at `start` and should last `periodSeconds` (0: as fast as it goes).
// The desktop sleeps until the period is over. The browser returns to the page and comes back at
// its next animation frame: the display paces the game there, and a hidden tab stands still.
void WaitForNextFrame(std::chrono::steady_clock::time_point start, double periodSeconds);

}  // namespace Engine
