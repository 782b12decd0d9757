#include "platform/store/RenameNoReplace.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>

namespace Engine {

int RenameNoReplace(const std::string& from, const std::string& to) {
    // Checked by the kernel, so no other process can take the name in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot refuse by itself: check, then rename.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace Engine
