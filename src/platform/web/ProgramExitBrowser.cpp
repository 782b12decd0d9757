/*
 * Ends the runtime with main's code, even if something keeps it alive.
 */
#include <emscripten.h>

#include "platform/core/ProgramExit.h"

namespace Engine {

int FinishMain(int code) {
    emscripten_force_exit(code);
    return code;
}

}  // namespace Engine
