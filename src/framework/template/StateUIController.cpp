/*
 * Turns a game state into a Show or Hide call, looking the visibility controller up afresh each
 * time; an unset panel is passed over silently, while one without a controller is logged and left
 * as it is.
 */
#include "framework/template/StateUIController.h"

#include "framework/template/GameOverUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "ui/visibility/IUIVisibilityController.h"

namespace Quillon::Template {

void StateUIController::SetState(StateGameController::State state) {
    if (!gameOverUI) return;
    auto* visibility = gameOverUI->GetComponent<IUIVisibilityController>();
    if (!visibility) {
        Engine::Log::Warning("The game-over panel '{}' has no visibility controller: add one to its object",
                             gameOverUI->name());
        return;
    }
    if (state == StateGameController::State::GameEnded) visibility->Show();
    else visibility->Hide();
}

}  // namespace Quillon::Template
