/*
 * Reads Linux's /proc/self/exe link; the error_code overload reports failure without throwing a
 * filesystem error.
 */
#include "platform/core/ExecutablePath.h"

#include <system_error>

namespace Engine {

std::filesystem::path ExecutablePath() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return self;
}

}  // namespace Engine
