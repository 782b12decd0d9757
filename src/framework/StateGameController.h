#pragma once
#include <memory>
#include <optional>

#include "framework/CoroutineRunner.h"
#include "framework/GameSession.h"
#include "framework/LevelStorage.h"
#include "framework/persistent/PlayerPrefPersistent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/store/KeyValueStore.h"

namespace Quillon {

// Owns the game state, starts levels, runs the loop of one session at a time and records the last
// level won under "PLAYER_ACHIEVED_LEVEL".
class StateGameController : public Engine::Component {
public:
    enum class State { Prepare = 0, Playing = 1, Pause = 2, GameEnded = 3 };
    static constexpr const char* kAchievedLevelKey = "PLAYER_ACHIEVED_LEVEL";

    // Editor-set.
    std::shared_ptr<LevelStorage> levelStorage;
    Engine::KeyValueStore* store = nullptr;

    // Raised after each change of CurrentState.
    Engine::Event<> StateChanged;

    State CurrentState() const { return currentState; }
    LevelStorage* GetLevelStorage() const { return levelStorage.get(); }
    const GameSession* CurrentSession() const { return currentSession ? &*currentSession : nullptr; }

    void Awake() override;

    void StartNextLevel();
    // Dropped while a previous start is still loading.
    void StartLevel(LevelAsset* level);
    void Pause();
    void Resume();

    // The stored index of the last level won (-1 before any win).
    int PlayerAchievedLevel() const;

private:
    void SetState(State state);
    Engine::Routine CR_LoadLevel(LevelAsset* level);
    Engine::Routine CR_LevelLoop(GameSession session);

    State currentState = State::Prepare;
    std::optional<PlayerPrefPersistent::Int> playerAchievedLevel;
    std::optional<GameSession> currentSession;
    Engine::Ref<CoroutineRunner> levelLoadingRunner;
    int m_SessionSerial = 0;  // tells a level loop that its session was replaced
};

}  // namespace Quillon
