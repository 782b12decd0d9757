#pragma once
#include <string>
#include <vector>

namespace Lodgecraft::Content {

// `lodgecraft name-saved-objects LEVEL.json`: builds the level described by the file, runs
// SaveController's naming over it and writes the names back into the file's slots and piles. The
// file is replaced whole (written beside it, then renamed), so a failure leaves it as it was.
class SaveNaming {
public:
    struct Result {
        std::vector<std::string> changes;  // "/rooms/0/slotSaveName: A -> B"
    };
    // The tuning record, value keys and animations come from `assetsDir`. Throws LevelError.
    static Result Run(const std::string& levelPath, const std::string& assetsDir, bool write);
};

}  // namespace Lodgecraft::Content
