#pragma once
#include "characters/state_machine_behaviour/State.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Quillon::StateMachineBehaviour {

// Runs one State at a time, wired in the scene: from entryState at the start of the scene, each
// frame updating the current state's behaviour, switching when the current state asks to. Without
// an entry state it never runs.
class StateMachineController : public Engine::Component {
public:
    Engine::Ref<State> entryState;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    State* CurrentState() const { return currentState.Get(); }

private:
    void OnChangeState(State& newState);
    void Listen(State& state);
    void StopListening();

    Engine::Ref<State> currentState;
    Engine::Ref<State> listeningTo;
    State::Token token = 0;
};

}  // namespace Quillon::StateMachineBehaviour
