#include <emscripten.h>

#include "platform/core/FramePacing.h"

namespace Engine {
namespace {

// Suspends the game (asyncify) until the page's next animation frame.
EM_ASYNC_JS(void, AwaitAnimationFrame, (), { await new Promise(resolve => requestAnimationFrame(resolve)); });

}  // namespace

void WaitForNextFrame(std::chrono::steady_clock::time_point, double) { AwaitAnimationFrame(); }

}  // namespace Engine
