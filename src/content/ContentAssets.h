#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // Hotel `number`: <assetsDir>/levels/level<number>.json (whose "level" must be that number),
    // the tuning record <assetsDir>/config/game_configs_level<number>.json when there is one (else
    // the shared one; configPath, when given, replaces it) and the values under the hotel's own keys
    // (ValueDefinitions::ForLevel).
    static ContentAssets LoadLevel(const std::string& assetsDir, const std::string& configPath, int number);
    // The level list: hotels 1, 2, ... for as long as their files follow on. `configPath` replaces
    // the tuning record of hotel `configLevel` only. No two hotels may share a save name.
    static std::vector<std::shared_ptr<const ContentAssets>> LoadLevels(const std::string& assetsDir, const std::string& configPath,
                                                                        int configLevel = 1);
    static constexpr int kMaxLevels = 99;
    static std::map<std::string, Animation> LoadAnimations(const std::string& path);
    // The animation records the level reads, by name.
    static const char* const kAnimationNames[];
};

}  // namespace Lodgecraft::Content
