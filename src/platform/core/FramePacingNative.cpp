#include "platform/core/FramePacing.h"

#include <thread>

namespace Engine {

void WaitForNextFrame(std::chrono::steady_clock::time_point start, double periodSeconds) {
    if (periodSeconds <= 0) return;
    using Clock = std::chrono::steady_clock;
    // Sleep most of the wait, then yield the last bit: sleeps overshoot by a fraction of a millisecond.
    const Clock::time_point next = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(periodSeconds));
    const auto margin = std::chrono::microseconds(700);
    if (next - Clock::now() > margin) std::this_thread::sleep_until(next - margin);
    while (Clock::now() < next) std::this_thread::yield();
}

}  // namespace Engine
