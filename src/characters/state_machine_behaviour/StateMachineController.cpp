/*
 * Keeps one current state and listens to that state alone. A change request leaves the old state,
 * moves the subscription over and then enters the new one, and each frame updates whichever state
 * is current by then.
 */
#include "characters/state_machine_behaviour/StateMachineController.h"

#include "characters/state_machine_behaviour/StateBehaviour.h"

namespace Quillon::StateMachineBehaviour {

void StateMachineController::Start() {
    State* entry = entryState.Get();
    if (!entry) return;
    currentState = entry;
    // Listens before entering, so an event that fires during EnterState can already switch states.
    Listen(*entry);
    entry->EnterState();
}

void StateMachineController::Update() {
    State* state = currentState.Get();
    if (!state) return;
    if (StateBehaviour* behaviour = state->Behaviour.Get()) behaviour->UpdateBehaviour();
}

void StateMachineController::OnDestroy() {
    if (State* state = currentState.Get()) state->LeaveState();
    StopListening();
}

void StateMachineController::OnChangeState(State& newState) {
    // A state that asks for itself is left and entered again, which restarts its behaviour and
    // events.
    if (State* old = currentState.Get()) old->LeaveState();
    StopListening();
    currentState = &newState;
    Listen(newState);
    newState.EnterState();
}

void StateMachineController::Listen(State& state) {
    token = state.SubscribeChangeState([this](State& next) { OnChangeState(next); });
    listeningTo = &state;
}

void StateMachineController::StopListening() {
    if (State* state = listeningTo.Get()) state->UnsubscribeChangeState(token);
    listeningTo = nullptr;
    token = 0;
}

}  // namespace Quillon::StateMachineBehaviour
