// The browser build links everything in: there is nothing to open.
#include "platform/core/SharedModule.h"

#include <fmt/format.h>

namespace Engine {

std::unique_ptr<SharedModule> SharedModule::Open(const std::filesystem::path& path, std::string& error) {
    error = fmt::format("'{}' cannot be opened: the browser build loads no modules", path.string());
    return nullptr;
}

SharedModule::~SharedModule() = default;

void* SharedModule::Symbol(const char*) const { return nullptr; }

}  // namespace Engine
