/*
 * Drives SubscriptionEvent with listeners that append a name to a vector shared with the test, so
 * the exact order of calls can be compared after Invoke. Listeners go in either as an object with
 * a member function or as a callable, whose returned token removes it later. The cases cover an
 * empty event, duplicates, changes made from inside a running invocation and an exception leaving
 * a listener.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/visibility/SubscriptionEvent.h"

using Quillon::SubscriptionEvent;

namespace {

struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void On() { calls->push_back(name); }
};

}  // namespace

TEST(SubscriptionEvent, AnEmptyEventDoesNothing) {
    SubscriptionEvent e;
    EXPECT_EQ(e.ListenerCount(), 0u);
    e.Invoke();
    // On would dereference the null vector, so this listener may be passed to Unsubscribe but not
    // called.
    Listener stranger{nullptr, "x"};
    e.Unsubscribe(&stranger, &Listener::On);  // not there: nothing happens
    e.Unsubscribe(SubscriptionEvent::Token{42});
    EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(SubscriptionEvent, ADuplicateIsCalledPerAdditionAndUnsubscribeRemovesTheMostRecent) {
    SubscriptionEvent e;
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    e.Subscribe(&a, &Listener::On);
    e.Subscribe(&b, &Listener::On);
    e.Subscribe(&a, &Listener::On);
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

    calls.clear();
    e.Unsubscribe(&a, &Listener::On);
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));  // the later of the two a's went

    calls.clear();
    e.Unsubscribe(&a, &Listener::On);
    e.Unsubscribe(&a, &Listener::On);  // already gone
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST(SubscriptionEvent, ChangesDuringAnInvocationTakeEffectFromTheNextOne) {
    SubscriptionEvent e;
    std::vector<std::string> calls;
    Listener late{&calls, "late"};
    SubscriptionEvent::Token second = 0;
    // Captures second by reference, because its token exists only after the next Subscribe has
    // returned.
    e.Subscribe([&] {
        calls.push_back("first");
        e.Subscribe(&late, &Listener::On);
        e.Unsubscribe(second);
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // The first listener subscribes late once more here, but that addition waits for a third
    // invocation, so late is listed once.
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(SubscriptionEvent, AThrowingListenerEndsTheInvocationAtThatListener) {
    SubscriptionEvent e;
    std::vector<std::string> calls;
    e.Subscribe([&] { calls.push_back("before"); });
    e.Subscribe([] { throw std::runtime_error("broken listener"); });
    e.Subscribe([&] { calls.push_back("after"); });
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"before"}));
    EXPECT_EQ(e.ListenerCount(), 3u);  // the listeners stay subscribed
}
