#pragma once

namespace Lodgecraft::App {

// The executable's body: parses the command line, sets up the scene and runs its frames.
int RunApplication(int argc, char** argv);

}  // namespace Lodgecraft::App
