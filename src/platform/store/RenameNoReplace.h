#pragma once
#include <string>

namespace Engine {

// rename() that fails with EEXIST instead of replacing an existing target. 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace Engine
