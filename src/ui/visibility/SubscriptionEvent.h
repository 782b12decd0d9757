#pragma once
#include <cstddef>
#include <functional>

#include "platform/event/Event.h"

namespace Quillon {

// A notification without arguments. Listeners are called in the order they were added; adding the
// same listener twice calls it twice. Invoke calls the listeners present when it began: changes
// during a call take effect from the next one. A throwing listener ends the call there and its
// error goes to the caller of Invoke; the listeners after it are not called.
class SubscriptionEvent {
public:
    using Listener = std::function<void()>;
    using Token = Engine::Event<>::Token;

    // A listener without identity: remove it with its token.
    Token Subscribe(Listener listener) { return sEvent.Subscribe(std::move(listener)); }
    // A member function of an object: remove it the same way it was added.
    template <class C>
    void Subscribe(C* object, void (C::*method)()) {
        sEvent.Subscribe(object, method);
    }

    // Removes the most recently added occurrence; nothing happens when it is not there.
    template <class C>
    void Unsubscribe(C* object, void (C::*method)()) {
        if (!sEvent.Empty()) sEvent.Unsubscribe(object, method);  // an empty list has nothing to copy or search
    }
    void Unsubscribe(Token token) {
        if (!sEvent.Empty()) sEvent.Unsubscribe(token);
    }

    void Invoke() { sEvent.Invoke(); }

    std::size_t ListenerCount() const { return sEvent.Count(); }

    Engine::Event<> sEvent{Engine::ListenerErrors::Propagate};
};

}  // namespace Quillon
