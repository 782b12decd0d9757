/*
 * Links a StateGameController with the game-over panel in both directions: state changes switch
 * the panel and its buttons, and clicks come back as level starts. Awake makes the subscriptions
 * and Start launches the first level, so that its change to Playing already reaches the UI.
 * Without a controller the handlers do nothing.
 */
#include "framework/template/StateBasedGameLoopManager.h"

#include "framework/LevelController.h"
#include "framework/template/GameOverUI.h"
#include "framework/template/StateUIController.h"
#include "framework/template/Victory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Quillon::Template {

GameOverUI* StateBasedGameLoopManager::Panel() const { return stateUI ? stateUI->GetGameOverUI() : nullptr; }

void StateBasedGameLoopManager::Awake() {
    if (!gameController) gameController = GetComponent<StateGameController>();
    if (!gameController) {
        Engine::Log::Error("StateBasedGameLoopManager on '{}' has no StateGameController: set gameController or "
                           "put one on the same object",
                           name());
        return;
    }
    // In this order, so that the panel's visibility is switched before its buttons are set.
    m_UIToken = gameController->StateChanged.Subscribe([this] { OnStateChangedUI(); });
    m_ButtonsToken = gameController->StateChanged.Subscribe([this] { OnStateChangedButtons(); });
    // The panel is remembered so that OnDestroy unsubscribes from this very one, whatever stateUI
    // returns by then.
    m_Panel = Panel();
    if (m_Panel) {
        m_ReplayToken = m_Panel->Replay.Subscribe([this] { OnReplay(); });
        m_NextToken = m_Panel->Next.Subscribe([this] { OnNext(); });
    }
}

void StateBasedGameLoopManager::Start() {
    if (gameController) gameController->StartNextLevel();
}

void StateBasedGameLoopManager::OnDestroy() {
    if (gameController) {
        gameController->StateChanged.Unsubscribe(m_UIToken);
        gameController->StateChanged.Unsubscribe(m_ButtonsToken);
    }
    if (m_Panel) {
        m_Panel->Replay.Unsubscribe(m_ReplayToken);
        m_Panel->Next.Unsubscribe(m_NextToken);
    }
}

void StateBasedGameLoopManager::OnStateChangedUI() {
    if (stateUI && gameController) stateUI->SetState(gameController->CurrentState());
}

void StateBasedGameLoopManager::OnStateChangedButtons() {
    const bool won = IsVictory(gameController.Get());
    // A lost level gives (true, false), Replay alone. A won one gives (true, true), or (false,
    // true) when replayWonLevels is off. This runs on each state change, not just at the end of a
    // level.
    if (GameOverUI* panel = Panel()) panel->SetButtonGroup(!won || replayWonLevels, won);
}

void StateBasedGameLoopManager::OnReplay() {
    if (!gameController) return;
    const GameSession* session = gameController->CurrentSession();
    // StartLevel gets the asset that was just played, so it is unloaded and loaded afresh, and the
    // stored index plays no part in the choice.
    if (session) gameController->StartLevel(session->GetLevelAsset());
}

void StateBasedGameLoopManager::OnNext() {
    if (gameController) gameController->StartNextLevel();
}

}  // namespace Quillon::Template
