/*
 * In the browser, losing focus never counts as being away.
 */
#include "platform/render/WindowFocus.h"

namespace Engine {

bool FocusLossMeansAway() { return false; }

}  // namespace Engine
