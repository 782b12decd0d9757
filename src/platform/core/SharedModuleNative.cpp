#include "platform/core/SharedModule.h"

#include <dlfcn.h>

#include <system_error>

#include <fmt/format.h>

namespace Engine {

std::unique_ptr<SharedModule> SharedModule::Open(const std::filesystem::path& path, std::string& error) {
    // A bare or relative name would be looked up on the library search path or in the working
    // folder: only a file named in full is opened.
    if (!path.is_absolute()) {
        error = fmt::format("'{}' is not a full path", path.string());
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = fmt::format("'{}' is missing", path.string());
        return nullptr;
    }
    // Local: the module's own symbols stay out of the program's namespace.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        error = reason ? std::string(reason) : fmt::format("'{}' cannot be loaded", path.string());
        return nullptr;
    }
    std::unique_ptr<SharedModule> module(new SharedModule());
    module->m_Handle = handle;
    module->m_Path = path;
    return module;
}

SharedModule::~SharedModule() {
    if (m_Handle) ::dlclose(m_Handle);
}

void* SharedModule::Symbol(const char* name) const { return m_Handle ? ::dlsym(m_Handle, name) : nullptr; }

}  // namespace Engine
