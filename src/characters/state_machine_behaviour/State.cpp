/*
 * Links events to state changes: a fired event runs its transition's callback, which raises
 * ChangeState with the new state for whoever listens. Subscriptions last from waking to
 * destruction, while entering and leaving only switch the behaviour and the events on and off.
 */
#include "characters/state_machine_behaviour/State.h"

#include "characters/state_machine_behaviour/StateBehaviour.h"

namespace Quillon::StateMachineBehaviour {

void State::EventTriggerTransition::Subscribe(std::function<void(State&)> callback) {
    // Subscribing again replaces the earlier subscription, so one firing does not call back twice.
    UnSub();
    // NewState is copied here; changing the field afterwards has no effect until Subscribe runs
    // again.
    link = std::make_shared<Link>(Link{std::move(callback), NewState});
    StateEvent* event = Event.Get();
    if (!event) return;
    std::shared_ptr<Link> shared = link;
    token = event->SubscribeTriggered([shared] {
        State* next = shared->newState.Get();
        if (next && shared->callback) shared->callback(*next);
    });
    subscribedTo = event;
}

void State::EventTriggerTransition::UnSub() {
    // Goes by subscribedTo rather than Event, which is public and may have been pointed elsewhere
    // since.
    if (StateEvent* event = subscribedTo.Get()) event->UnsubscribeTriggered(token);
    subscribedTo = nullptr;
    token = 0;
}

void State::Awake() {
    for (EventTriggerTransition& transition : TriggerTransitions) {
        // The callback holds this state's raw pointer, so OnDestroy has to undo the subscription.
        transition.Subscribe([this](State& next) { OnTransition(next); });
    }
}

void State::OnDestroy() {
    for (EventTriggerTransition& transition : TriggerTransitions) transition.UnSub();
}

// The loops index the live list: a handler may switch states (and so call back in here).
void State::EnterState() {
    if (StateBehaviour* behaviour = Behaviour.Get()) behaviour->OnBehaviourEnable();
    for (std::size_t i = 0; i < TriggerTransitions.size(); ++i) {
        if (StateEvent* event = TriggerTransitions[i].Event.Get()) event->EnableTrigger();
    }
}

void State::LeaveState() {
    if (StateBehaviour* behaviour = Behaviour.Get()) behaviour->OnBehaviourDisable();
    for (std::size_t i = 0; i < TriggerTransitions.size(); ++i) {
        if (StateEvent* event = TriggerTransitions[i].Event.Get()) event->DisableTrigger();
    }
}

}  // namespace Quillon::StateMachineBehaviour
