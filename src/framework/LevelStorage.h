#pragma once
#include <memory>
#include <vector>

#include "framework/LevelAsset.h"

namespace Quillon {

// The ordered list of levels and the rule for what comes after the last one.
class LevelStorage {
public:
    enum class EndOfLevelBehaviour { Stay = 0, LoopBack = 1 };

    std::vector<std::shared_ptr<LevelAsset>> levelAssets;

    // Null when the list is empty.
    LevelAsset* GetLevel(int levelIndex, EndOfLevelBehaviour endOfLevelBehaviour) const;
    // The first position of the asset, or -1.
    int GetLevelIndex(const LevelAsset* levelAsset) const;
};

}  // namespace Quillon
