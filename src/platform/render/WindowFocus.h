#pragma once

namespace Engine {

// Whether a window that loses the keyboard focus means the player has turned to something else.
// True on the desktop; false in the browser, where the page loses it to the address bar, to a
// tap outside the canvas or, headless, never has it (a hidden tab still counts as away).
bool FocusLossMeansAway();

}  // namespace Engine
