#pragma once

namespace Engine {

// Ends main with `code`. The desktop just returns it. In the browser the game's main has returned
// to the page long before (it waits for animation frames), so the page is told here.
int FinishMain(int code);

}  // namespace Engine
