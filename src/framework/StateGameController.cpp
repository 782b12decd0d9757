/*
 * Plays levels one after another with two routines. A start runs CR_LoadLevel on the runner, which
 * unloads the session's level, loads the new one and hands a fresh session to CR_LevelLoop. That
 * loop waits for the level's end and stores its index if it was won, which is where StartNextLevel
 * picks up. State changes go through SetState, so that listeners hear of them.
 */
#include "framework/StateGameController.h"

#include <algorithm>

#include "framework/LevelController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Quillon {

void StateGameController::Awake() {
    if (!store) {
        Engine::Log::Error("StateGameController on '{}' has no store: the last level won will not be kept", name());
    } else {
        playerAchievedLevel.emplace(*store, kAchievedLevelKey, -1);
    }
    auto& runner = CoroutineRunner::CreateCoroutineRunner(scene(), false);
    runner.transform().SetParent(&transform(), false);
    levelLoadingRunner = &runner;
}

int StateGameController::PlayerAchievedLevel() const { return playerAchievedLevel ? playerAchievedLevel->Value() : -1; }

void StateGameController::StartNextLevel() {
    if (!levelStorage) {
        Engine::Log::Warning("LevelStorage is null");
        return;
    }
    // The save's index of the last level won is held within the list (and past 2^31 - 1 it would
    // overflow here).
    int achieved = PlayerAchievedLevel();
    const int count = static_cast<int>(levelStorage->levelAssets.size());
    if (count > 0 && (achieved < -1 || achieved >= count)) {
        // With 3 levels a stored 7 becomes 2, and the corrected value is written back, so the next
        // start finds a valid index.
        const int held = std::clamp(achieved, -1, count - 1);
        Engine::Log::Warning("The save holds {} for PLAYER_ACHIEVED_LEVEL, outside what the game allows (-1 to {}); {} is used",
                             achieved, count - 1, held);
        if (playerAchievedLevel) playerAchievedLevel->SetValue(held);
        achieved = held;
    }
    // With 3 levels, -1 (no win yet) starts level 0, 1 starts level 2, and 2 asks for 3, which
    // wraps to level 0.
    LevelAsset* level = levelStorage->GetLevel(achieved + 1, LevelStorage::EndOfLevelBehaviour::LoopBack);
    if (!level) {
        Engine::Log::Error("The level list is empty: add at least one level to the level storage");
        return;
    }
    StartLevel(level);
}

void StateGameController::StartLevel(LevelAsset* level) {
    if (!level || !levelLoadingRunner) return;
    levelLoadingRunner->StartManagedCoroutine(CR_LoadLevel(level), CoroutineRunner::InteruptBehaviour::Ignore);
}

void StateGameController::Pause() {
    if (currentState != State::Playing) return;
    if (currentSession) {
        if (auto* controller = currentSession->GetLevelController()) controller->PauseLevel();
    }
    SetState(State::Pause);
}

void StateGameController::Resume() {
    if (currentState != State::Pause) return;
    if (currentSession) {
        if (auto* controller = currentSession->GetLevelController()) controller->ResumeLevel();
    }
    SetState(State::Playing);
}

void StateGameController::SetState(State state) {
    const State previous = currentState;
    currentState = state;
    // The field is already updated here, so listeners can read CurrentState(). Setting the same
    // state again is silent: a level started during Playing raises nothing.
    if (previous != state) StateChanged.Invoke();
}

Engine::Routine StateGameController::CR_LoadLevel(LevelAsset* level) {
    if (currentSession) {
        // The controller is null if the level's objects are already gone, so the asset must accept
        // null.
        auto unload = currentSession->GetLevelAsset()->UnLoadLevelAsync(currentSession->GetLevelController());
        while (!unload->Finished()) co_await Engine::NextFrame{};
    }
    auto load = level->LoadLevelAsync(scene());
    while (!load->Finished()) co_await Engine::NextFrame{};
    GameSession session(level, load->GetLevelController());
    // The loop runs as a routine of its own, so this one ends after loading and does not hold the
    // runner for as long as the level is played.
    StartRoutine(CR_LevelLoop(session));
}

Engine::Routine StateGameController::CR_LevelLoop(GameSession session) {
    currentSession = session;
    // The first loop holds 1; when a second start raises the counter to 2, the first sees the
    // mismatch and leaves its wait.
    const int serial = ++m_SessionSerial;
    SetState(State::Playing);

    LevelController* controller = session.GetLevelController();
    if (!controller) co_return;
    // The subscription shares ownership of the flag, so the handler never writes to a flag that
    // went away with this routine.
    auto ended = std::make_shared<bool>(false);
    const auto token = controller->LevelEnded.Subscribe([ended](LevelController*) { *ended = true; });
    // A loop whose session was replaced by a newer start ends quietly: that level never ends.
    co_await Engine::Until{[flag = ended.get(), serial, this] { return *flag || serial != m_SessionSerial; }};
    LevelController* live = session.GetLevelController();  // the level may be gone after the wait
    if (live) live->LevelEnded.Unsubscribe(token);
    if (!*ended || serial != m_SessionSerial) co_return;

    SetState(State::GameEnded);
    if (live && live->IsVictory() && playerAchievedLevel) {
        playerAchievedLevel->SetValue(levelStorage ? levelStorage->GetLevelIndex(session.GetLevelAsset()) : -1);
    }
}

}  // namespace Quillon
