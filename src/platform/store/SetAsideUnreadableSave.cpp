/*
 * Finds a free name beside the save, then renames the main file first and its companions after it.
 * The search looks at the companions' names too, so one name fits the whole group. A failed rename
 * ends in a StoreError that says what is still where.
 */
#include "platform/store/SetAsideUnreadableSave.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "platform/store/RenameNoReplace.h"
#include "platform/store/StoreError.h"

namespace Engine {
namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool AnyExists(const std::string& base) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    if (std::filesystem::exists(std::filesystem::symlink_status(base, ec))) return true;
    for (const char* suffix : kCompanions) {
        if (std::filesystem::exists(std::filesystem::symlink_status(base + suffix, ec))) return true;
    }
    return false;
}

}  // namespace

std::filesystem::path SetAsideUnreadableSave(const std::filesystem::path& save, const std::tm& when) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    const std::string from = save.string();
    const std::string base = fmt::format("{}.unreadable-{}", from, stamp);
    // The first try has no number: for a base of "B" the names are "B", "B-1", up to "B-9999".
    for (int n = 0; n < 10000; ++n) {
        const std::string to = n == 0 ? base : fmt::format("{}-{}", base, n);
        if (AnyExists(to)) continue;
        const int error = RenameNoReplace(from, to);
        // Someone took the name after the check above; the next number is tried.
        if (error == EEXIST) continue;
        if (error != 0) {
            throw StoreError(fmt::format("The save {} cannot be read and cannot be moved aside to {}: {}. Move it away "
                                         "yourself, or pass --save with another file",
                                         from, to, std::strerror(error)));
        }
        // A WAL left beside a fresh save would be replayed into it: it has to move too.
        for (const char* suffix : kCompanions) {
            std::error_code ec;
            if (!std::filesystem::exists(std::filesystem::symlink_status(from + suffix, ec))) continue;
            // The suffix goes after the whole new name, since SQLite finds a database's log by
            // adding "-wal" to its file name. The set-aside copy can then still be opened together
            // with its log.
            const int companionError = RenameNoReplace(from + suffix, to + suffix);
            // The main file has moved by now and is not moved back, so the message names both
            // places.
            if (companionError != 0) {
                throw StoreError(fmt::format("The save {} was moved aside to {}, but {} cannot follow it: {}. Move it "
                                             "away yourself before starting again",
                                             from, to, from + suffix, std::strerror(companionError)));
            }
        }
        return to;
    }
    throw StoreError(fmt::format("The save {} cannot be read and there are too many set-aside copies beside it; "
                                 "remove some of them, or pass --save with another file",
                                 from));
}

}  // namespace Engine
