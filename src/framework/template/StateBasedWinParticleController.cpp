/*
 * Plays the win particles when the controller reaches GameEnded with a victory; a lost level shows
 * nothing.
 */
#include "framework/template/StateBasedWinParticleController.h"

#include "framework/template/Victory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"

namespace Quillon::Template {

void StateBasedWinParticleController::Awake() {
    if (!gameController) gameController = GetComponent<StateGameController>();
    if (!gameController) {
        Engine::Log::Warning("StateBasedWinParticleController on '{}' has no StateGameController: set "
                             "gameController or put one on the same object",
                             name());
        return;
    }
    m_Token = gameController->StateChanged.Subscribe([this] { OnStateChanged(); });
}

void StateBasedWinParticleController::OnDestroy() {
    // The token belongs to the controller found in Awake, so gameController must not be pointed at
    // another one in between.
    if (gameController) gameController->StateChanged.Unsubscribe(m_Token);
}

void StateBasedWinParticleController::OnStateChanged() {
    // Other state changes arrive here too, so the state is tested before victory is asked for.
    if (!gameController || gameController->CurrentState() != StateGameController::State::GameEnded) return;
    if (IsVictory(gameController.Get()) && winParticle) winParticle->Play();
}

}  // namespace Quillon::Template
