#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "characters/state_machine_behaviour/StateEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Quillon::StateMachineBehaviour {

class StateBehaviour;

// One state of a StateMachineController: the behaviour that runs while it is current, and
// transitions that ask to switch to another state when their event fires. The transitions are
// wired when the state wakes and stay wired until it is destroyed, current or not; only the
// controller's current state has the controller listening, so events of other states change
// nothing. Fill the list before the state wakes.
class State : public Engine::Component {
public:
    using Token = Engine::Event<State&>::Token;

    class EventTriggerTransition {
    public:
        Engine::Ref<StateEvent> Event;
        Engine::Ref<State> NewState;

        EventTriggerTransition() = default;
        EventTriggerTransition(StateEvent* event, State* newState) : Event(event), NewState(newState) {}

        // Keeps the callback and listens to the event: when it fires, callback(NewState).
        void Subscribe(std::function<void(State&)> callback);
        void UnSub();

    private:
        // Shared, so the record can be copied or moved in its list while subscribed.
        struct Link {
            std::function<void(State&)> callback;
            Engine::Ref<State> newState;
        };
        std::shared_ptr<Link> link;
        Engine::Ref<StateEvent> subscribedTo;
        StateEvent::Token token = 0;
    };

    Engine::Ref<StateBehaviour> Behaviour;                // may be absent
    std::vector<EventTriggerTransition> TriggerTransitions;

    bool WantsFrameCalls() const override { return false; }
    void Awake() override;
    void OnDestroy() override;

    // The behaviour enabled, then every transition's event enabled, in list order.
    void EnterState();
    // The behaviour disabled, then every transition's event disabled, in list order.
    void LeaveState();

    Token SubscribeChangeState(std::function<void(State&)> handler) { return ChangeState.Subscribe(std::move(handler)); }
    void UnsubscribeChangeState(Token token) { ChangeState.Unsubscribe(token); }
    std::size_t ChangeStateListenerCount() const { return ChangeState.Count(); }

private:
    void OnTransition(State& newState) { ChangeState.Invoke(newState); }

    Engine::Event<State&> ChangeState;
};

}  // namespace Quillon::StateMachineBehaviour
