#pragma once
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Log.h"

namespace Engine {

// What an invocation does when a listener throws.
enum class ListenerErrors {
    Propagate,       // the invocation ends at the failing listener and the error goes to the caller
    LogAndContinue,  // the error is logged and the remaining listeners are still called
};

// Identity of a listener that is a member function bound to an object, so that it can be removed
// the way it was added (Unsubscribe(this, &Me::OnThing)).
struct ListenerKey {
    const void* object = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};

    template <class C, class M>
    static ListenerKey Of(const C* object, M method) {
        static_assert(sizeof(M) <= sizeof(ListenerKey::method));
        ListenerKey key;
        key.object = object;
        std::memcpy(key.method, &method, sizeof(M));
        return key;
    }
    bool operator==(const ListenerKey& o) const {
        return object == o.object && std::memcmp(method, o.method, sizeof(method)) == 0;
    }
};

// A multicast notification. Invoke calls the listeners subscribed when it began, in subscription
// order; subscribing or removing during an invocation takes effect from the next one.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Token = std::uint64_t;

    explicit Event(ListenerErrors errors = ListenerErrors::Propagate) : m_Errors(errors) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Token Subscribe(Listener listener) { return Add(std::move(listener), ListenerKey{}, nullptr); }

    // The object and method are kept in the listener's key and called through a plain function,
    // so that subscribing a member function allocates nothing (a bound pair is too big to sit in
    // a std::function's own storage).
    template <class C>
    Token Subscribe(C* object, void (C::*method)(Args...)) {
        return Add(Listener{}, ListenerKey::Of(object, method), &CallMember<C, void (C::*)(Args...)>);
    }

    // Removes exactly the subscription the token names; an unknown token does nothing.
    void Unsubscribe(Token token) {
        if (!m_Slots || m_Slots->empty()) return;
        Mutate([&](std::vector<Slot>& slots) {
            for (auto it = slots.begin(); it != slots.end(); ++it) {
                if (it->token == token) { slots.erase(it); return; }
            }
        });
    }

    // Removes the most recent subscription of this member function on this object.
    template <class C>
    void Unsubscribe(C* object, void (C::*method)(Args...)) {
        RemoveLast(ListenerKey::Of(object, method));
    }

    void RemoveLast(const ListenerKey& key) {
        if (!m_Slots || m_Slots->empty()) return;
        Mutate([&](std::vector<Slot>& slots) {
            for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
                if (it->hasKey && it->key == key) { slots.erase(std::next(it).base()); return; }
            }
        });
    }

    void Clear() { Mutate([](std::vector<Slot>& slots) { slots.clear(); }); }

    // Makes room for n listeners now, also for a change made during an invocation (a listener
    // that removes itself), so that such changes up to n listeners allocate nothing later.
    void Reserve(std::size_t n) {
        if (!m_Slots) m_Slots = std::make_shared<std::vector<Slot>>();
        if (m_Slots.use_count() == 1) m_Slots->reserve(n);  // a running Invoke walks a shared one
        if (!m_Spare) m_Spare = std::make_shared<std::vector<Slot>>();
        if (m_Spare.use_count() == 1) m_Spare->reserve(n);
    }

    std::size_t Count() const { return m_Slots ? m_Slots->size() : 0; }
    bool Empty() const { return Count() == 0; }

    // A listener may destroy the event (its owner) at once: the invocation then ends after that
    // listener, nested ones included, and touches nothing of the event any more.
    void Invoke(Args... args) {
        if (!m_Slots || m_Slots->empty()) return;
        std::shared_ptr<std::vector<Slot>> snapshot = m_Slots;  // changes during the call copy on write
        const ListenerErrors errors = m_Errors;
        Invocation invocation(*this);
        for (const Slot& slot : *snapshot) {
            if (errors == ListenerErrors::Propagate) {
                slot.Call(args...);
            } else {
                try {
                    slot.Call(args...);
                } catch (const std::exception& e) {
                    Log::Error("A listener failed: {}", e.what());
                } catch (...) {
                    Log::Error("A listener failed with an unknown error");
                }
            }
            if (invocation.destroyed) return;
        }
        // The last holder of a list replaced during the call: its listeners go now, as they
        // would have with the list, and its storage is kept for the next change made mid-call.
        if (snapshot == m_Spare && snapshot.use_count() == 2) m_Spare->clear();
    }

    ~Event() {
        for (Invocation* i = m_Running; i; i = i->outer) {
            i->destroyed = true;
            i->event = nullptr;
        }
    }

    void operator()(Args... args) { Invoke(args...); }

private:
    using Member = void (*)(const ListenerKey&, Args...);

    struct Slot {
        Token token;
        Listener listener;
        ListenerKey key;
        bool hasKey;
        Member member;  // a member function subscribed: called with the key instead of the listener

        void Call(Args... args) const {
            if (member) member(key, args...);
            else listener(args...);
        }
    };

    template <class C, class M>
    static void CallMember(const ListenerKey& key, Args... args) {
        M method;
        std::memcpy(&method, key.method, sizeof(M));
        C* object = const_cast<C*>(static_cast<const C*>(key.object));
        (object->*method)(args...);
    }

    Token Add(Listener listener, ListenerKey key, Member member) {
        Token token = ++m_NextToken;
        bool hasKey = key.object != nullptr;
        Mutate([&](std::vector<Slot>& slots) { slots.push_back(Slot{token, std::move(listener), key, hasKey, member}); });
        return token;
    }

    // One running Invoke, on its caller's stack; nested ones are chained so that the destructor can
    // tell each of them.
    struct Invocation {
        explicit Invocation(Event& e) : event(&e), outer(e.m_Running) { e.m_Running = this; }
        ~Invocation() {
            if (event) event->m_Running = outer;
        }
        Invocation(const Invocation&) = delete;
        Invocation& operator=(const Invocation&) = delete;
        Event* event;
        Invocation* outer;
        bool destroyed = false;
    };

    template <class F>
    void Mutate(F&& change) {
        if (!m_Slots) {
            m_Slots = std::make_shared<std::vector<Slot>>();
        } else if (m_Slots.use_count() > 1) {
            // A running Invoke holds the list: copy it, into the spare list when it is free (a
            // change made from a listener then allocates nothing once the event has seen one).
            std::shared_ptr<std::vector<Slot>> fresh;
            if (m_Spare && m_Spare.use_count() == 1 && m_Spare->empty()) {
                fresh = std::move(m_Spare);
                fresh->assign(m_Slots->begin(), m_Slots->end());
            } else {
                fresh = std::make_shared<std::vector<Slot>>(*m_Slots);
            }
            m_Spare = std::move(m_Slots);
            m_Slots = std::move(fresh);
        }
        change(*m_Slots);
    }

    std::shared_ptr<std::vector<Slot>> m_Slots;
    std::shared_ptr<std::vector<Slot>> m_Spare;  // the list a running Invoke still walks, then free storage
    Token m_NextToken = 0;
    ListenerErrors m_Errors;
    Invocation* m_Running = nullptr;  // the innermost running Invoke
};

}  // namespace Engine
