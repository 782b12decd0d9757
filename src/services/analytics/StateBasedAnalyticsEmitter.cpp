/*
 * Translates state changes of the game controller into level events. Awake finds the controller
 * and subscribes two handlers to its StateChanged event, and OnDestroy removes them. The event
 * carries no state, so each handler reads the controller's current state and ignores the ones it
 * does not report. The level index is looked up at the moment of reporting, and without a live
 * AnalyticsManager nothing is sent.
 */
#include "services/analytics/StateBasedAnalyticsEmitter.h"

#include "framework/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/LevelAchievedEvent.h"
#include "services/analytics/LevelFailedEvent.h"
#include "services/analytics/LevelStartedEvent.h"

namespace Quillon::Template {

using Analytics::AnalyticsManager;

void StateBasedAnalyticsEmitter::Awake() {
    // The found controller is stored in the field because the handlers, LevelIndex and OnDestroy
    // all read it from there.
    if (!gameController) gameController = GetComponent<StateGameController>();
    StateGameController* controller = gameController.Get();
    if (!controller) {
        Engine::Log::Warning("StateBasedAnalyticsEmitter on '{}' has no gameController: set it, or put the emitter on "
                             "the object of the StateGameController",
                             name());
        return;
    }
    // Both handlers hear every change, so entering Playing also calls OnGameEnded, which returns
    // at its state test. Each token is kept for its own unsubscription.
    m_PlayingToken = controller->StateChanged.Subscribe(this, &StateBasedAnalyticsEmitter::OnPlaying);
    m_EndedToken = controller->StateChanged.Subscribe(this, &StateBasedAnalyticsEmitter::OnGameEnded);
}

void StateBasedAnalyticsEmitter::OnDestroy() {
    // Null when Awake found no controller or the controller has gone first; there is then nothing
    // to unsubscribe from.
    if (StateGameController* controller = gameController.Get()) {
        controller->StateChanged.Unsubscribe(m_PlayingToken);
        controller->StateChanged.Unsubscribe(m_EndedToken);
    }
}

// A missing controller, session or storage gives -1 as well, and the event is still sent with that
// index.
int StateBasedAnalyticsEmitter::LevelIndex() const {
    const StateGameController* controller = gameController.Get();
    const GameSession* session = controller ? controller->CurrentSession() : nullptr;
    const LevelStorage* storage = controller ? controller->GetLevelStorage() : nullptr;
    if (!session || !storage) return -1;
    return storage->GetLevelIndex(session->GetLevelAsset());
}

void StateBasedAnalyticsEmitter::OnPlaying() {
    StateGameController* controller = gameController.Get();
    // The controller is read again through its Ref, since it may have gone since Awake.
    if (!controller || controller->CurrentState() != StateGameController::State::Playing) return;
    if (AnalyticsManager* manager = AnalyticsManager::Instance()) {
        Analytics::LevelStartedEvent::LevelStarted(manager, LevelIndex());
    }
}

void StateBasedAnalyticsEmitter::OnGameEnded() {
    StateGameController* controller = gameController.Get();
    if (!controller || controller->CurrentState() != StateGameController::State::GameEnded) return;
    AnalyticsManager* manager = AnalyticsManager::Instance();
    if (!manager) return;
    const GameSession* session = controller->CurrentSession();
    // Without a session the level stays null, and the end is then reported as a failure. Only a
    // live level controller whose IsVictory is true gives an achieved level.
    LevelController* level = session ? session->GetLevelController() : nullptr;
    // A level whose objects are already gone cannot report a victory.
    if (level && level->IsVictory()) Analytics::LevelAchievedEvent::LevelAchieved(manager, LevelIndex());
    else Analytics::LevelFailedEvent::LevelFailed(manager, LevelIndex());
}

}  // namespace Quillon::Template
