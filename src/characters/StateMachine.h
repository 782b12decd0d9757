#pragma once
#include <functional>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/event/Event.h"

namespace Quillon {

// State machines built in code: a Controller runs one State at a time; a State owns one Behaviour
// and an ordered list of Transitions, each moving the controller to its target when its Event fires.
// StateMachine itself only groups the nested types.
//
// Ownership: states, transitions, events and behaviours are plain objects owned by whoever built
// them; they refer to each other by pointer, so each must outlive every object that refers to it
// (build them all as members of one owner). They cannot be copied or moved for the same reason.
// Everything runs on the main thread.
class StateMachine {
public:
    StateMachine() = delete;

    class State;
    // A stock behaviour that steers an actor along a PolyPath (characters/FollowPath.h).
    class FollowPath;

    // What the owner does while a state runs.
    class Behaviour {
    public:
        Behaviour() = default;
        virtual ~Behaviour() = default;
        Behaviour(const Behaviour&) = delete;
        Behaviour& operator=(const Behaviour&) = delete;

        bool Enabled() const { return m_Enabled; }

        // Overrides call these base versions: Enabled is changed here only.
        virtual void Enable() { m_Enabled = true; }
        virtual void Disable() { m_Enabled = false; }
        virtual void Update() {}

    private:
        bool m_Enabled = false;
    };

    // A behaviour made of three optional callbacks.
    class ActionBehaviour : public Behaviour {
    public:
        using Action = std::function<void()>;

        ActionBehaviour() = default;
        ActionBehaviour(Action onEnable, Action onDisable, Action onUpdate);

        // A callback may replace or clear itself while it runs; it finishes on what it captured.
        const Action& OnEnable() const { return onEnable.Get(); }
        void SetOnEnable(Action action) { onEnable = std::move(action); }
        const Action& OnDisable() const { return onDisable.Get(); }
        void SetOnDisable(Action action) { onDisable = std::move(action); }
        const Action& OnUpdate() const { return onUpdate.Get(); }
        void SetOnUpdate(Action action) { onUpdate = std::move(action); }

        void Enable() override;
        void Disable() override;
        // Runs even while disabled: the running state decides when behaviours update.
        void Update() override;

    private:
        Engine::Callback<void()> onEnable;
        Engine::Callback<void()> onDisable;
        Engine::Callback<void()> onUpdate;
    };

    // Something that fires transitions. Only the event itself raises Triggered.
    class Event {
    public:
        using Token = Engine::Event<>::Token;

        Event() = default;
        virtual ~Event() = default;
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;

        bool Enabled() const { return m_Enabled; }
        virtual void Enable() { m_Enabled = true; }
        virtual void Disable() { m_Enabled = false; }
        virtual void Update() {}

        Token SubscribeTriggered(std::function<void()> handler) { return Triggered.Subscribe(std::move(handler)); }
        template <class C>
        Token SubscribeTriggered(C* object, void (C::*method)()) { return Triggered.Subscribe(object, method); }
        void UnsubscribeTriggered(Token token) { Triggered.Unsubscribe(token); }
        // Removes the most recent subscription of this handler; one never subscribed is ignored.
        template <class C>
        void UnsubscribeTriggered(C* object, void (C::*method)()) { Triggered.Unsubscribe(object, method); }

    protected:
        // Raises Triggered whether or not the event is enabled.
        void Trigger() { Triggered.Invoke(); }

    private:
        Engine::Event<> Triggered;
        bool m_Enabled = false;
    };

    // Fired by a call, and only while its state runs (enabled).
    class ManualEvent : public Event {
    public:
        void InvokeTrigger() {
            if (Enabled()) Trigger();
        }
    };

    // Fires in every update in which its predicate holds. It ignores Enabled: only a running state
    // updates it.
    class PredicateEvent : public Event {
    public:
        explicit PredicateEvent(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
        void Update() override;

    private:
        std::function<bool()> predicate;
    };

    class State {
    public:
        // The controller's side: told which state to switch to when a transition fires.
        class IEventCallback {
        public:
            virtual ~IEventCallback() = default;
            virtual void StateChanged(State& targetState) = 0;
        };

        // Moves to targetState when triggerEvent fires (while subscribed).
        class Transition {
        public:
            using Token = Engine::Event<Transition&>::Token;

            // Both must outlive the transition.
            Transition(StateMachine::Event& triggerEvent, State& targetState)
                : triggerEvent(&triggerEvent), targetState(&targetState) {}
            Transition(const Transition&) = delete;
            Transition& operator=(const Transition&) = delete;

            StateMachine::Event& TriggerEvent() const { return *triggerEvent; }
            State& TargetState() const { return *targetState; }

            // Subscribes to / unsubscribes from the trigger event's Triggered.
            void Sub();
            void UnSub();

            Token SubscribeEventTriggered(std::function<void(Transition&)> handler) {
                return EventTriggered.Subscribe(std::move(handler));
            }
            template <class C>
            Token SubscribeEventTriggered(C* object, void (C::*method)(Transition&)) {
                return EventTriggered.Subscribe(object, method);
            }
            void UnsubscribeEventTriggered(Token token) { EventTriggered.Unsubscribe(token); }
            template <class C>
            void UnsubscribeEventTriggered(C* object, void (C::*method)(Transition&)) {
                EventTriggered.Unsubscribe(object, method);
            }

        private:
            void OnTriggerEventTriggered() { EventTriggered.Invoke(*this); }

            StateMachine::Event* triggerEvent;
            State* targetState;
            Engine::Event<Transition&> EventTriggered;
        };

        using Token = Engine::Event<State&>::Token;

        // The behaviour must outlive the state.
        explicit State(StateMachine::Behaviour& behaviour) : behaviour(&behaviour) {}
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        StateMachine::Behaviour& Behaviour() const { return *behaviour; }
        void SetBehaviour(StateMachine::Behaviour& value) { behaviour = &value; }

        // In the order they are subscribed, enabled and evaluated. The transitions must outlive the
        // state; change the list only while the state is not running.
        std::vector<Transition*>& Transitions() { return transitions; }
        const std::vector<Transition*>& Transitions() const { return transitions; }
        void SetTransitions(std::vector<Transition*> value) { transitions = std::move(value); }

        // Entering: behaviour enabled, events enabled and subscribed, then StateStarted.
        void Start(IEventCallback& callback);
        // The behaviour's update, then every transition event's, in list order.
        void Update();
        // Leaving: behaviour disabled, events disabled and unsubscribed, then StateEnded.
        void Stop();

        // The controller running this state, or null.
        IEventCallback* EventCallback() const { return eventCallback; }

        Token SubscribeStateStarted(std::function<void(State&)> handler) { return StateStarted.Subscribe(std::move(handler)); }
        template <class C>
        Token SubscribeStateStarted(C* object, void (C::*method)(State&)) { return StateStarted.Subscribe(object, method); }
        void UnsubscribeStateStarted(Token token) { StateStarted.Unsubscribe(token); }
        template <class C>
        void UnsubscribeStateStarted(C* object, void (C::*method)(State&)) { StateStarted.Unsubscribe(object, method); }

        Token SubscribeStateEnded(std::function<void(State&)> handler) { return StateEnded.Subscribe(std::move(handler)); }
        template <class C>
        Token SubscribeStateEnded(C* object, void (C::*method)(State&)) { return StateEnded.Subscribe(object, method); }
        void UnsubscribeStateEnded(Token token) { StateEnded.Unsubscribe(token); }
        template <class C>
        void UnsubscribeStateEnded(C* object, void (C::*method)(State&)) { StateEnded.Unsubscribe(object, method); }

    private:
        void OnTransitionTriggered(Transition& transition);

        StateMachine::Behaviour* behaviour;
        std::vector<Transition*> transitions;
        IEventCallback* eventCallback = nullptr;
        Engine::Event<State&> StateStarted;
        Engine::Event<State&> StateEnded;
    };

    // Runs one state at a time; call Update once per frame. Must outlive the state it runs.
    class Controller : public State::IEventCallback {
    public:
        Controller() = default;
        Controller(const Controller&) = delete;
        Controller& operator=(const Controller&) = delete;

        // Leaves the current state (if any) and enters `state`. Entering the current state again
        // restarts it: compare with CurrentState() first to avoid that. A null state is refused
        // with an error in the log and changes nothing.
        void Start(State* state);
        void Start(State& state) { Start(&state); }
        void StateChanged(State& targetState) override { Start(&targetState); }
        void Update();
        // Leaves the current state but keeps it as CurrentState: Update still updates it, and the
        // next Start leaves it once more.
        void Stop();

        State* CurrentState() const { return currentState; }

    private:
        State* currentState = nullptr;
    };
};

}  // namespace Quillon
