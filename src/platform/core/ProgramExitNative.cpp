/*
 * Hands the exit code straight back to the caller.
 */
#include "platform/core/ProgramExit.h"

namespace Engine {

int FinishMain(int code) { return code; }

}  // namespace Engine
