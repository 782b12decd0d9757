#pragma once
#include <string>

#include "content/LevelLayout.h"

namespace Lodgecraft::Content {

// Reads level files. Every value is checked before anything is built: a missing, mistyped,
// unknown or out-of-range value, a point off the floor, overlapping rooms, a room in an unknown
// zone, or two slots or piles with the same save name are refused with a LevelError.
class LevelLoader {
public:
    struct Options {
        // The naming tool reads files whose save names are missing or stale.
        bool requireSaveNames = true;
    };

    static LevelLayout LoadFile(const std::string& path, const Options& options);
    static LevelLayout LoadFile(const std::string& path) { return LoadFile(path, Options{}); }
    static LevelLayout LoadText(const std::string& text, const std::string& sourceName, const Options& options);
    static LevelLayout LoadText(const std::string& text, const std::string& sourceName) {
        return LoadText(text, sourceName, Options{});
    }

    // Whether a save name may be used as a store key: 1 to 64 letters, digits and underscores.
    static bool IsValidSaveName(const std::string& name);
    // Reads a whole file; throws LevelError naming the file when it cannot.
    static std::string ReadFile(const std::string& path);
};

}  // namespace Lodgecraft::Content
