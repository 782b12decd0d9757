#pragma once
#include "platform/core/Component.h"
#include "platform/event/Event.h"

namespace Quillon::StateMachineBehaviour {

// Something that fires transitions. It fires whether or not it is enabled: EnableTrigger and
// DisableTrigger (called as its states are entered and left) matter only to events that wait.
class StateEvent : public Engine::Component {
public:
    using Token = Engine::Event<>::Token;

    bool WantsFrameCalls() const override { return false; }

    Token SubscribeTriggered(std::function<void()> handler) { return Triggered.Subscribe(std::move(handler)); }
    void UnsubscribeTriggered(Token token) { Triggered.Unsubscribe(token); }
    std::size_t TriggeredListenerCount() const { return Triggered.Count(); }

    virtual void EnableTrigger() {}
    virtual void DisableTrigger() {}

protected:
    void Trigger() { Triggered.Invoke(); }

private:
    Engine::Event<> Triggered;
};

}  // namespace Quillon::StateMachineBehaviour
