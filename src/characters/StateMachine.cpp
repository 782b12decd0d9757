/*
 * Moves a controller from state to state as trigger events fire. A fired event reaches its
 * Transition, which passes itself to the State, which hands the target state to the Controller.
 * The Controller then stops the old state and starts the new one inside that same call, before the
 * event's Trigger returns. State::Start makes the subscriptions this chain needs and State::Stop
 * removes them.
 */
#include "characters/StateMachine.h"

#include "platform/core/Log.h"

namespace Quillon {

StateMachine::ActionBehaviour::ActionBehaviour(Action onEnable, Action onDisable, Action onUpdate)
    : onEnable(std::move(onEnable)), onDisable(std::move(onDisable)), onUpdate(std::move(onUpdate)) {}

void StateMachine::ActionBehaviour::Enable() {
    // The flag changes before the callback runs, so onEnable already sees Enabled() as true.
    Behaviour::Enable();
    if (onEnable) onEnable();
}

void StateMachine::ActionBehaviour::Disable() {
    Behaviour::Disable();
    if (onDisable) onDisable();
}

void StateMachine::ActionBehaviour::Update() {
    if (onUpdate) onUpdate();
}

void StateMachine::PredicateEvent::Update() {
    // An event built with an empty predicate never fires.
    if (predicate && predicate()) Trigger();
}

void StateMachine::State::Transition::Sub() {
    triggerEvent->SubscribeTriggered(this, &Transition::OnTriggerEventTriggered);
}

void StateMachine::State::Transition::UnSub() {
    triggerEvent->UnsubscribeTriggered(this, &Transition::OnTriggerEventTriggered);
}

// The loops below index the live list and skip null entries, so that a callback that edits the
// list cannot invalidate the iteration.

void StateMachine::State::Start(IEventCallback& callback) {
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        if (Transition* t = transitions[i]) t->SubscribeEventTriggered(this, &State::OnTransitionTriggered);
    }
    behaviour->Enable();
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        if (Transition* t = transitions[i]) t->TriggerEvent().Enable();
    }
    // Subscribed only after every event is enabled, so an event that fires from inside its own
    // Enable does not switch the state.
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        if (Transition* t = transitions[i]) t->Sub();
    }
    // Set before StateStarted, so a handler of it can already fire a transition; a trigger that
    // arrives earlier finds null and is dropped.
    eventCallback = &callback;
    StateStarted.Invoke(*this);
}

void StateMachine::State::Update() {
    behaviour->Update();
    // A transition that fires here switches the controller at once; the pass still goes on over the
    // rest of this list (now unsubscribed), so the first transition that fires wins.
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        if (Transition* t = transitions[i]) t->TriggerEvent().Update();
    }
}

void StateMachine::State::Stop() {
    behaviour->Disable();
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        if (Transition* t = transitions[i]) t->TriggerEvent().Disable();
    }
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        if (Transition* t = transitions[i]) t->UnSub();
    }
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        if (Transition* t = transitions[i]) t->UnsubscribeEventTriggered(this, &State::OnTransitionTriggered);
    }
    // Cleared before StateEnded is raised, so its handlers read EventCallback() as null.
    eventCallback = nullptr;
    StateEnded.Invoke(*this);
}

void StateMachine::State::OnTransitionTriggered(Transition& transition) {
    if (eventCallback) eventCallback->StateChanged(transition.TargetState());
}

void StateMachine::Controller::Start(State* state) {
    if (!state) {
        Engine::Log::Error("StateMachine::Controller::Start was given no state; pass the state to enter "
                           "(the current state keeps running)");
        return;
    }
    // The old state stops while it is still currentState, so StateEnded handlers see it through
    // CurrentState(), and StateStarted handlers see the new one.
    if (currentState) currentState->Stop();
    currentState = state;
    currentState->Start(*this);
}

void StateMachine::Controller::Update() {
    if (currentState) currentState->Update();
}

void StateMachine::Controller::Stop() {
    if (currentState) currentState->Stop();
}

}  // namespace Quillon
