#pragma once

namespace Lodgecraft::App::QuitSignals {

// SIGINT, SIGTERM and SIGHUP ask the running game to end the way closing its window does: the
// frame loop stops, money on its way lands, the save is committed and the report written. A second
// one of them ends the process at once. SIGXFSZ is ignored, so that a file grown past its limit is
// a failed write (reported) rather than a killed game. Install before the window opens: SDL keeps
// handlers it finds in place.
void Install();

// The signal that asked to quit, or 0.
int Requested();

// "SIGTERM" and so on, for messages.
const char* Name(int signal);

}  // namespace Lodgecraft::App::QuitSignals
