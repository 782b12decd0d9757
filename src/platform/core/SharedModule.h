#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

// A shared module opened by path at run time (dlopen on the desktop). Every symbol is bound on
// opening, so a module that does not fit the program fails there, with the loader's reason, and
// not at its first call. The browser build has no modules: Open always fails there.
class SharedModule {
public:
    // Null, with the reason in `error`, when the file is missing or cannot be loaded, or `path` is
    // not absolute (never looked up on a search path or in the working folder).
    static std::unique_ptr<SharedModule> Open(const std::filesystem::path& path, std::string& error);
    ~SharedModule();
    SharedModule(const SharedModule&) = delete;
    SharedModule& operator=(const SharedModule&) = delete;

    // The address of an exported C symbol; null when the module has none.
    void* Symbol(const char* name) const;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    SharedModule() = default;
    void* m_Handle = nullptr;
    std::filesystem::path m_Path;
};

}  // namespace Engine
