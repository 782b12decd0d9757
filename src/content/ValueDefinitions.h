#pragma once
#include <string>
#include <vector>

namespace Lodgecraft::Content {

// The keys and defaults of the shared persistent values, as assets/config/values.json lists them.
struct ValueDefinitions {
    enum class Kind { Int, Float, Bool };
    struct Entry {
        const char* field;  // the name in the file
        Kind kind;
        std::string key;
        double defaultValue = 0;  // 0 / 1 for bools
    };

    std::vector<Entry> entries;

    // The entry of that field; the field must be one of the known ones.
    const Entry& Get(const char* field) const;

    // Every known field is required, with a key of letters, digits and underscores that no other
    // value uses, and a default of its kind (money and counts are 0 or more, times above 0).
    static ValueDefinitions LoadFile(const std::string& path);
    static ValueDefinitions LoadText(const std::string& text, const std::string& sourceName);

    // The values of hotel `level` (1 and up). Each hotel keeps its own rooms, upgrades, hires and
    // introduction under keys of its own; the money is the player's, one value for every hotel.
    // Hotel 1 keeps the keys as listed (saves made before there was a second hotel load as they
    // were); hotel n > 1 prefixes every other key with "Level_<n>_".
    ValueDefinitions ForLevel(int level) const;
    // The field whose value every hotel shares.
    static constexpr const char* kSharedField = "money";
};

}  // namespace Lodgecraft::Content
