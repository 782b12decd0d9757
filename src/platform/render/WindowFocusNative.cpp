/*
 * Fixed desktop answer: losing the keyboard focus counts as away.
 */
#include "platform/render/WindowFocus.h"

namespace Engine {

bool FocusLossMeansAway() { return true; }

}  // namespace Engine
