#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/store/RenameNoReplace.h"

namespace Engine {

int RenameNoReplace(const std::string& from, const std::string& to) {
    // The page's file system belongs to this one game: nothing can take the name in between.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace Engine
