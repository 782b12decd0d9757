/*
 * Turns the --save option into an open store. Open picks the memory store, the given path or
 * Default(), and makes the folder before SqliteStore touches the file. Default() looks at
 * XDG_DATA_HOME first, then at HOME, then at the user database.
 */
#include "platform/store/SavePath.h"

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreError.h"

namespace Engine {
namespace {

std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset; callers test for the empty path.
    if (!value || !*value) return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();  // relative values are to be ignored
}

std::filesystem::path HomeFolder() {
    if (auto home = AbsoluteFromEnvironment("HOME"); !home.empty()) return home;
    // getpwuid_r puts the entry's texts in this buffer, so pw_dir points into it. The return below
    // copies the folder into a path before the buffer goes.
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

std::filesystem::path SavePath::Default() {
    std::filesystem::path data = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (data.empty()) {
        const std::filesystem::path home = HomeFolder();
        if (home.empty()) {
            throw StoreError("No home folder is known for the save (HOME is not set). Set XDG_DATA_HOME or HOME, or "
                             "pass --save PATH");
        }
        data = home / ".local" / "share";
    }
    return data / "lodgecraft" / "save.db";
}

std::unique_ptr<KeyValueStore> SavePath::Open(std::string_view option) {
    if (option == kMemory) return std::make_unique<MemoryStore>();
    const std::filesystem::path path = option.empty() ? Default() : std::filesystem::path(option);
    std::error_code ec;
    // Made absolute first because a bare name such as "my.db" has an empty parent; this way its
    // folder is the current one.
    const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    if (!ec) std::filesystem::create_directories(folder, ec);
    // is_directory runs only while ec is clear and may set it itself, so the message shows a
    // system error when there is one.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        throw StoreError(fmt::format("Cannot create the save folder {}: {}. Pass --save with a writable file path, or "
                                     "--save :memory: to keep nothing",
                                     folder.string(), ec ? ec.message() : "a file of that name is in the way"));
    }
    return std::make_unique<SqliteStore>(path);
}

}  // namespace Engine
