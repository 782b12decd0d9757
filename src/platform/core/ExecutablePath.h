#pragma once
#include <filesystem>

namespace Engine {

// The running program's own file, symbolic links resolved; empty when the system cannot tell.
// Lets an installed or moved build find the data laid out beside it.
std::filesystem::path ExecutablePath();

}  // namespace Engine
