#pragma once
#include <map>
#include <memory>
#include <string>

#include "content/LevelLayout.h"
#include "content/ValueDefinitions.h"

namespace Quillon::Utils {
struct AnimationConfig;
}

namespace Lodgecraft {
struct GameConfigs;
}

namespace Lodgecraft::Content {

// Everything the hotel level is built from, read and checked before anything is built: the level
// layout, the tuning record, the persistent values' keys and defaults, and the animation records.
struct ContentAssets {
    using Animation = std::shared_ptr<const Quillon::Utils::AnimationConfig>;

    LevelLayout level;
    std::shared_ptr<const GameConfigs> configs;
    ValueDefinitions values;
    std::map<std::string, Animation> animations;

    // The record of that name; the name must be one the game reads.
    Animation GetAnimation(const std::string& name) const;

    // Reads <assetsDir>/levels/level1.json, <assetsDir>/config/values.json and
    // <assetsDir>/config/animations.json, and the tuning record at configPath (empty: the one in
    // <assetsDir>/config). Throws LevelError naming the file, the place and the reason. The level's
    // save names must not be the keys of persistent values either.
    static ContentAssets Load(const std::string& assetsDir, const std::string& configPath);
    static std::map<std::string, Animation> LoadAnimations(const std::string& path);
    // The animation records the level reads, by name.
    static const char* const kAnimationNames[];
};

}  // namespace Lodgecraft::Content
