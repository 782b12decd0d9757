/*
 * Maps a position in the level list to its asset and an asset back to its position, comparing
 * assets by pointer.
 */
#include "framework/LevelStorage.h"

#include <algorithm>

namespace Quillon {

LevelAsset* LevelStorage::GetLevel(int levelIndex, EndOfLevelBehaviour endOfLevelBehaviour) const {
    if (levelAssets.empty()) return nullptr;
    const int count = static_cast<int>(levelAssets.size());
    if (endOfLevelBehaviour == EndOfLevelBehaviour::Stay) {
        levelIndex = std::clamp(levelIndex, 0, count - 1);
    } else {
        // With 5 levels, index 5 gives 0 and 7 gives 2; -1 stays -1 under % and becomes 4 below.
        levelIndex %= count;
        if (levelIndex < 0) levelIndex += count;  // a negative index also lands inside the list
    }
    return levelAssets[static_cast<std::size_t>(levelIndex)].get();
}

int LevelStorage::GetLevelIndex(const LevelAsset* levelAsset) const {
    for (std::size_t i = 0; i < levelAssets.size(); ++i) {
        if (levelAssets[i].get() == levelAsset) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Quillon
