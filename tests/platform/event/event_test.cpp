#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/core/Log.h"
#include "platform/event/Event.h"

using namespace Engine;

namespace {
struct Listener {
    std::vector<int>* calls;
    int id;
    void On(int v) { calls->push_back(id * 100 + v); }
};
}  // namespace

TEST(Event, CallsListenersInSubscriptionOrder) {
    Event<int> e;
    std::vector<int> calls;
    e.Invoke(1);  // nobody listening: nothing happens
    e.Subscribe([&](int v) { calls.push_back(v); });
    e.Subscribe([&](int v) { calls.push_back(v * 10); });
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{2, 20}));
}

TEST(Event, ChangesDuringAnInvocationTakeEffectFromTheNextOne) {
    Event<> e;
    std::vector<int> calls;
    Event<>::Token second = 0;
    e.Subscribe([&] {
        calls.push_back(1);
        e.Unsubscribe(second);
        e.Subscribe([&] { calls.push_back(3); });
    });
    second = e.Subscribe([&] { calls.push_back(2); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(Event, MemberListenersAreRemovedByIdentityMostRecentFirst) {
    Event<int> e;
    std::vector<int> calls;
    Listener a{&calls, 1}, b{&calls, 2};
    e.Subscribe(&a, &Listener::On);
    e.Subscribe(&b, &Listener::On);
    e.Subscribe(&a, &Listener::On);
    e.Unsubscribe(&a, &Listener::On);
    e.Invoke(5);
    EXPECT_EQ(calls, (std::vector<int>{105, 205}));
    e.Unsubscribe(&b, &Listener::On);
    e.Unsubscribe(&b, &Listener::On);  // not subscribed any more: nothing happens
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, ErrorsEndTheInvocationOrAreLoggedAsChosen) {
    for (auto errors : {ListenerErrors::Propagate, ListenerErrors::LogAndContinue}) {
        Event<> e(errors);
        std::vector<int> calls;
        e.Subscribe([&] { calls.push_back(1); });
        e.Subscribe([] { throw std::runtime_error("listener broke"); });
        e.Subscribe([&] { calls.push_back(3); });
        LogCapture capture;
        if (errors == ListenerErrors::Propagate) {
            EXPECT_THROW(e.Invoke(), std::runtime_error);
            EXPECT_EQ(calls, (std::vector<int>{1}));
        } else {
            e.Invoke();
            EXPECT_EQ(calls, (std::vector<int>{1, 3}));
            EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        }
    }
}

// A handler that destroys the object owning the event (a button whose click closes its panel).
TEST(Event, AHandlerMayDestroyTheEventsOwner) {
    for (auto errors : {ListenerErrors::Propagate, ListenerErrors::LogAndContinue}) {
        struct Owner {
            explicit Owner(ListenerErrors e) : clicked(e) {}
            Event<int> clicked;
        };
        auto owner = std::make_unique<Owner>(errors);
        std::vector<int> calls;
        owner->clicked.Subscribe([&](int v) {
            calls.push_back(v);
            owner.reset();
        });
        // Subscribed when the invocation began, but its event is gone: not called.
        owner->clicked.Subscribe([&](int v) { calls.push_back(v * 10); });
        owner->clicked.Invoke(4);
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(calls, (std::vector<int>{4}));
    }
}

TEST(Event, ANestedInvocationThatDestroysTheEventEndsTheOuterOneToo) {
    auto event = std::make_unique<Event<int>>();
    std::vector<int> calls;
    event->Subscribe([&](int v) {
        calls.push_back(v);
        if (v == 1) event->Invoke(2);
        else event.reset();
    });
    event->Subscribe([&](int v) { calls.push_back(v * 10); });
    event->Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

// Changes made from listeners, invocation after invocation and from nested invocations: each one
// still sees the list as it was when it began, and a removed listener's captures are released
// when the last invocation that could still call it ends (the list it walked is then reused).
TEST(Event, ChangesFromListenersKeepEachInvocationsListAndReleaseWhatWasRemoved) {
    Event<int> e;
    std::vector<int> calls;
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    Event<int>::Token removable = e.Subscribe([&calls, held](int v) { calls.push_back(1000 + v); });
    held.reset();
    Event<int>::Token extra = 0;
    e.Subscribe([&](int v) {
        calls.push_back(v);
        if (removable) {
            e.Unsubscribe(removable);  // still called in this invocation (it came first, anyway)
            removable = 0;
        }
        if (extra) e.Unsubscribe(extra);
        extra = e.Subscribe([&calls](int w) { calls.push_back(2000 + w); });  // from the next one on
        if (v == 2) e.Invoke(20);  // nested: sees the list made just now
    });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1001, 1}));
    EXPECT_TRUE(watch.expired());
    calls.clear();
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{2, 20, 2020, 2002}));
    calls.clear();
    for (int i = 3; i < 6; ++i) e.Invoke(i);
    EXPECT_EQ(calls, (std::vector<int>{3, 2003, 4, 2004, 5, 2005}));
    EXPECT_EQ(e.Count(), 2u);
}

// Room made ahead (also from inside an invocation, where the running list must stay where it is)
// changes nothing of what is called when.
TEST(Event, ReservedRoomKeepsTheOrderOfChangesMadeDuringAnInvocation) {
    for (const bool reserveFirst : {false, true}) {
        SCOPED_TRACE(reserveFirst);
        Event<> e;
        if (reserveFirst) e.Reserve(2);
        std::vector<int> calls;
        Event<>::Token self = 0;
        self = e.Subscribe([&] {
            calls.push_back(1);
            e.Reserve(64);  // the running walk holds the list: only the free one grows
            e.Unsubscribe(self);
            for (int i = 0; i < 40; ++i) e.Subscribe([&calls, i] { calls.push_back(100 + i); });
        });
        e.Subscribe([&] { calls.push_back(2); });
        e.Invoke();
        EXPECT_EQ(calls, (std::vector<int>{1, 2}));
        calls.clear();
        e.Invoke();
        ASSERT_EQ(calls.size(), 41u);
        EXPECT_EQ(calls.front(), 2);
        EXPECT_EQ(calls.back(), 139);
        EXPECT_EQ(e.Count(), 41u);
    }
}
