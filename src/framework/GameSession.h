#pragma once
#include "framework/LevelAsset.h"
#include "framework/LevelController.h"
#include "platform/core/Ref.h"

namespace Quillon {

// The level being played: its asset and its loaded controller. Set once.
class GameSession {
public:
    GameSession(LevelAsset* levelAsset, LevelController* levelController)
        : m_LevelAsset(levelAsset), m_LevelController(levelController) {}

    LevelAsset* GetLevelAsset() const { return m_LevelAsset; }
    // Null once the level's objects are gone.
    LevelController* GetLevelController() const { return m_LevelController.Get(); }

private:
    LevelAsset* m_LevelAsset;
    Engine::Ref<LevelController> m_LevelController;
};

}  // namespace Quillon
