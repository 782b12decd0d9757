#pragma once
#include "framework/GameSession.h"
#include "framework/LevelController.h"
#include "framework/StateGameController.h"

namespace Quillon::Template {

// Whether the level of the controller's session reports a win; false without a session or level.
inline bool IsVictory(StateGameController* controller) {
    const GameSession* session = controller ? controller->CurrentSession() : nullptr;
    LevelController* level = session ? session->GetLevelController() : nullptr;
    return level && level->IsVictory();
}

}  // namespace Quillon::Template
