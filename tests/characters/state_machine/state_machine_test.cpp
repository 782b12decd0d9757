/*
 * Drives a controller through small graphs of states and compares the exact order of what happens
 * in a shared log. Entering a state enables its behaviour, then its events, then announces the
 * start; leaving disables them in the same order and then announces the end. A transition listens
 * to its event only while its state runs, and a firing event switches states at once, inside the
 * trigger call. An update runs the current behaviour first and its events afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/StateMachine.h"
#include "platform/core/Log.h"

namespace Quillon {
namespace {

using SM = StateMachine;
using Log = std::vector<std::string>;

// A state whose behaviour and notifications write into a shared log.
struct NamedState {
    std::string name;
    Log* log;
    // Declared before state, whose initialiser refers to it: members are built in this order and
    // destroyed in reverse.
    SM::ActionBehaviour behaviour;
    SM::State state{behaviour};

    // The callbacks capture this, so a NamedState must stay where it was built; a copy or a move
    // would leave them pointing at the old object.
    NamedState(std::string stateName, Log& sharedLog) : name(std::move(stateName)), log(&sharedLog) {
        behaviour.SetOnEnable([this] { log->push_back(name + " enable"); });
        behaviour.SetOnDisable([this] { log->push_back(name + " disable"); });
        behaviour.SetOnUpdate([this] { log->push_back(name + " update"); });
        state.SubscribeStateStarted([this](SM::State& s) {
            // The notification hands over the very state that started, not a copy.
            EXPECT_EQ(&s, &state);
            log->push_back(name + " started");
        });
        state.SubscribeStateEnded([this](SM::State& s) {
            EXPECT_EQ(&s, &state);
            log->push_back(name + " ended");
        });
    }
};

// Exposes the protected, ungated Trigger, and records Enable/Disable.
class RawEvent : public SM::Event {
public:
    RawEvent(std::string eventName, Log& sharedLog) : name(std::move(eventName)), log(&sharedLog) {}
    void Fire() { Trigger(); }
    void Enable() override {
        // The base call comes first because it is what changes Enabled; the log line only records
        // that the event was asked to.
        Event::Enable();
        log->push_back(name + " enable");
    }
    void Disable() override {
        Event::Disable();
        log->push_back(name + " disable");
    }

private:
    std::string name;
    Log* log;
};

bool Has(const Log& log, const std::string& line) {
    for (const auto& l : log) {
        if (l == line) return true;
    }
    return false;
}

TEST(StateMachine, AStateWithOnlyAnUpdateCallbackStartsEnabledAndUpdatesOncePerControllerUpdate) {
    int updates = 0;
    int started = 0;
    // Only the third callback is given, so entering the state has to cope with an empty enable
    // callback.
    SM::ActionBehaviour behaviour({}, {}, [&] { ++updates; });
    SM::State state(behaviour);
    state.SubscribeStateStarted([&](SM::State&) { ++started; });
    SM::Controller controller;

    controller.Update();  // no state yet: nothing to run
    EXPECT_EQ(controller.CurrentState(), nullptr);
    EXPECT_EQ(state.EventCallback(), nullptr);

    controller.Start(state);
    EXPECT_TRUE(behaviour.Enabled());
    EXPECT_EQ(started, 1);
    // Entering does not count as an update; the behaviour first runs on the next
    // controller.Update.
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(controller.CurrentState(), &state);
    EXPECT_EQ(state.EventCallback(), &controller);
    for (int i = 1; i <= 3; ++i) {
        controller.Update();
        EXPECT_EQ(updates, i);
    }
}

TEST(StateMachine, SwitchingRunsTheOldStatesExitBeforeTheNewStatesEntry) {
    Log log;
    NamedState a("A", log), b("B", log);
    SM::Controller controller;
    controller.Start(a.state);
    log.clear();

    controller.Start(b.state);
    // A is completely left and its end announced before anything of B runs, so the two behaviours
    // are not enabled together.
    EXPECT_EQ(log, (Log{"A disable", "A ended", "B enable", "B started"}));
    EXPECT_FALSE(a.behaviour.Enabled());
    EXPECT_EQ(a.state.EventCallback(), nullptr);
    EXPECT_EQ(controller.CurrentState(), &b.state);
}

TEST(StateMachine, StartingTheCurrentStateAgainRestartsIt) {
    Log log;
    NamedState a("A", log);
    SM::Controller controller;
    controller.Start(a.state);
    log.clear();

    // There is no shortcut for a state that is already current: it goes through a full exit and
    // entry.
    controller.Start(a.state);
    EXPECT_EQ(log, (Log{"A disable", "A ended", "A enable", "A started"}));
    EXPECT_TRUE(a.behaviour.Enabled());
    EXPECT_EQ(a.state.EventCallback(), &controller);
}

TEST(StateMachine, EnteringAndLeavingRunTheirStepsInOrder) {
    Log log;
    NamedState a("A", log), target("T", log);
    RawEvent e1("E1", log), e2("E2", log);
    SM::State::Transition t1(e1, target.state), t2(e2, target.state);
    // The order of this list is the order in which the events are enabled and disabled below.
    a.state.Transitions() = {&t1, &t2};
    SM::Controller controller;

    // The behaviour is enabled before the events; the controller is known before StateStarted.
    a.behaviour.SetOnEnable([&] {
        // SetOnEnable replaces the callback NamedState installed, so this one has to write the log
        // line itself. The subscriptions below are added to the existing ones instead.
        log.push_back("A enable");
        EXPECT_FALSE(e1.Enabled());
    });
    a.state.SubscribeStateStarted([&](SM::State& s) {
        EXPECT_TRUE(e1.Enabled() && e2.Enabled());
        EXPECT_EQ(s.EventCallback(), &controller);
    });
    // By the time the end is announced the state is fully detached: its events are off and it no
    // longer knows the controller.
    a.state.SubscribeStateEnded([&](SM::State& s) {
        EXPECT_FALSE(e1.Enabled() || e2.Enabled());
        EXPECT_EQ(s.EventCallback(), nullptr);
    });

    controller.Start(a.state);
    EXPECT_EQ(log, (Log{"A enable", "E1 enable", "E2 enable", "A started"}));
    log.clear();

    controller.Stop();
    EXPECT_EQ(log, (Log{"A disable", "E1 disable", "E2 disable", "A ended"}));
    log.clear();

    // Unsubscribed: even an ungated trigger no longer reaches the controller.
    e1.Fire();
    e2.Fire();
    EXPECT_TRUE(log.empty());
    // Stop does not clear the current state, which is why a stopped controller still reports A.
    EXPECT_EQ(controller.CurrentState(), &a.state);
}

TEST(StateMachine, AManualEventSwitchesInsideInvokeTriggerOnlyWhileItsStateRuns) {
    Log log;
    NamedState a("A", log), b("B", log);
    SM::ManualEvent go;
    SM::State::Transition toB(go, b.state);
    a.state.Transitions().push_back(&toB);
    int triggered = 0;
    // Counts the firings apart from the switch, so a refused InvokeTrigger can be told from a
    // firing that led nowhere.
    go.SubscribeTriggered([&] { ++triggered; });
    SM::Controller controller;

    go.InvokeTrigger();  // not running: disabled, nothing happens
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(controller.CurrentState(), nullptr);

    controller.Start(a.state);
    bool insideInvoke = false;
    bool enteredInsideInvoke = false;
    b.state.SubscribeStateStarted([&](SM::State&) { enteredInsideInvoke = insideInvoke; });
    // The flag is up only during the call, so B's handler sees it true only if the switch happens
    // before InvokeTrigger returns.
    insideInvoke = true;
    go.InvokeTrigger();
    insideInvoke = false;
    EXPECT_TRUE(enteredInsideInvoke);
    EXPECT_EQ(controller.CurrentState(), &b.state);
    EXPECT_EQ(triggered, 1);

    // A has been left: its event is disabled again.
    log.clear();
    go.InvokeTrigger();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(controller.CurrentState(), &b.state);
}

TEST(StateMachine, WhenTwoPredicatesHoldInOnePassTheEarlierTransitionWins) {
    struct Case {
        bool cFirst;
        const char* winner;
        const char* loser;
    };
    for (const Case c : {Case{false, "B", "C"}, Case{true, "C", "B"}}) {
        SCOPED_TRACE(c.winner);
        Log log;
        NamedState a("A", log), b("B", log), cState("C", log);
        SM::PredicateEvent toBEvent([] { return true; }), toCEvent([] { return true; });
        SM::State::Transition toB(toBEvent, b.state), toC(toCEvent, cState.state);
        // Both predicates hold on every poll, so the order of this list alone decides the winner.
        a.state.Transitions() = c.cFirst ? std::vector<SM::State::Transition*>{&toC, &toB}
                                         : std::vector<SM::State::Transition*>{&toB, &toC};
        SM::Controller controller;
        controller.Start(a.state);
        log.clear();

        controller.Update();
        EXPECT_EQ(controller.CurrentState(), c.cFirst ? &cState.state : &b.state);
        // The first event's switch unsubscribes A's other transition, so the second event can fire
        // in the same pass without the loser being entered.
        EXPECT_EQ(log, (Log{"A update", "A disable", "A ended", std::string(c.winner) + " enable",
                            std::string(c.winner) + " started"}));
        EXPECT_FALSE(Has(log, std::string(c.loser) + " enable"));
    }
}

TEST(StateMachine, AnEventLaterInThePassFiresTheTransitionOfTheStateJustEntered) {
    // A: [E1 -> B, E2 -> C]; B: [E2 -> D]. Both predicates hold: A goes to B, then E2 takes B to D.
    Log log;
    NamedState a("A", log), b("B", log), cState("C", log), d("D", log);
    int e2Polls = 0;
    SM::PredicateEvent e1([] { return true; });
    SM::PredicateEvent e2([&] {
        ++e2Polls;
        return true;
    });
    SM::State::Transition aToB(e1, b.state), aToC(e2, cState.state), bToD(e2, d.state);
    a.state.Transitions() = {&aToB, &aToC};
    b.state.Transitions() = {&bToD};
    SM::Controller controller;
    controller.Start(a.state);
    log.clear();

    controller.Update();
    // Entering B subscribes bToD to e2 before A's pass reaches e2, and leaving A has removed aToC.
    // The single poll of e2 therefore leads to D and not to C.
    EXPECT_EQ(controller.CurrentState(), &d.state);
    EXPECT_EQ(e2Polls, 1);  // polled once, by A's pass; B's list is not updated in that pass
    EXPECT_EQ(log, (Log{"A update", "A disable", "A ended", "B enable", "B started", "B disable", "B ended",
                        "D enable", "D started"}));
    EXPECT_FALSE(Has(log, "C enable"));
}

TEST(StateMachine, OneEventOnTwoTransitionsOfTheRunningStateFiresOnlyTheEarlier) {
    Log log;
    NamedState a("A", log), b("B", log), cState("C", log);
    SM::ManualEvent go;
    SM::State::Transition toB(go, b.state), toC(go, cState.state);
    // Both transitions listen to the same event. The first one called leaves A, which unsubscribes
    // the second in the middle of the notification, and from then on the second must not act.
    a.state.Transitions() = {&toB, &toC};
    SM::Controller controller;
    controller.Start(a.state);
    log.clear();

    go.InvokeTrigger();
    EXPECT_EQ(controller.CurrentState(), &b.state);
    EXPECT_EQ(log, (Log{"A disable", "A ended", "B enable", "B started"}));
}

TEST(StateMachine, EventsFireAsTheirKindSays) {
    // Trigger ignores Enabled; InvokeTrigger needs it; a predicate event fires on any true update.
    Log unused;
    RawEvent raw("raw", unused);
    SM::ManualEvent manual;
    bool holds = false;
    SM::PredicateEvent predicate([&] { return holds; });
    int rawFired = 0, manualFired = 0, predicateFired = 0;
    raw.SubscribeTriggered([&] { ++rawFired; });
    manual.SubscribeTriggered([&] { ++manualFired; });
    predicate.SubscribeTriggered([&] { ++predicateFired; });

    raw.Fire();
    manual.InvokeTrigger();
    predicate.Update();
    // The counts are in the order raw, manual, predicate: raw fires without being enabled, manual
    // refuses, and the predicate is still false.
    EXPECT_EQ((std::vector<int>{rawFired, manualFired, predicateFired}), (std::vector<int>{1, 0, 0}));

    holds = true;
    predicate.Update();  // not enabled, fires all the same
    manual.Enable();
    manual.InvokeTrigger();
    EXPECT_EQ((std::vector<int>{rawFired, manualFired, predicateFired}), (std::vector<int>{1, 1, 1}));

    // Calling an empty std::function throws std::bad_function_call, so the update must test for it
    // before the call.
    SM::PredicateEvent empty{std::function<bool()>{}};
    empty.Update();  // no predicate: never fires, never fails
}

TEST(StateMachine, ActionBehaviourStillUpdatesAfterDisable) {
    Log log;
    SM::ActionBehaviour none;  // no callbacks at all
    none.Enable();
    none.Update();
    EXPECT_TRUE(none.Enabled());
    none.Disable();
    EXPECT_FALSE(none.Enabled());

    SM::ActionBehaviour behaviour([&] { log.push_back("enable"); }, [&] { log.push_back("disable"); },
                                  [&] { log.push_back("update"); });
    EXPECT_FALSE(behaviour.Enabled());
    behaviour.Enable();
    behaviour.Disable();
    // Update does not consult Enabled, so keeping a disabled behaviour from running is up to
    // whoever calls it.
    behaviour.Update();
    EXPECT_EQ(log, (Log{"enable", "disable", "update"}));
    EXPECT_FALSE(behaviour.Enabled());

    // Setting an empty callback takes the old one out, so the log stays at three lines while the
    // enable callback is kept.
    behaviour.SetOnUpdate({});
    behaviour.Update();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(behaviour.OnUpdate());
    EXPECT_TRUE(behaviour.OnEnable());
}

TEST(StateMachine, StopKeepsTheStateCurrentSoUpdateStillRunsItAndTheNextStartLeavesItAgain) {
    Log log;
    NamedState a("A", log), b("B", log);
    SM::Controller controller;
    controller.Stop();  // nothing to stop
    controller.Start(a.state);
    log.clear();

    controller.Stop();
    EXPECT_EQ(log, (Log{"A disable", "A ended"}));
    EXPECT_EQ(controller.CurrentState(), &a.state);
    log.clear();

    controller.Update();
    EXPECT_EQ(log, (Log{"A update"}));
    log.clear();

    // A was stopped but is still current, so its exit steps run a second time before B is entered.
    // Exit callbacks must therefore bear being repeated without an entry in between.
    controller.Start(b.state);
    EXPECT_EQ(log, (Log{"A disable", "A ended", "B enable", "B started"}));
}

TEST(StateMachine, StartWithoutAStateIsRefusedWithAnErrorAndKeepsTheCurrentState) {
    Log log;
    NamedState a("A", log);
    SM::Controller controller;
    // Constructed before the calls so that it catches both errors, one with no current state and
    // one with A running.
    Engine::LogCapture capture;

    controller.Start(nullptr);
    EXPECT_EQ(controller.CurrentState(), nullptr);
    controller.Start(a.state);
    controller.Start(nullptr);
    EXPECT_EQ(controller.CurrentState(), &a.state);
    EXPECT_TRUE(a.behaviour.Enabled());
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 2);
    EXPECT_TRUE(capture.Contains("pass the state to enter"));
}

TEST(StateMachine, RemovingAHandlerRemovesItsMostRecentSubscription) {
    struct Listener {
        int calls = 0;
        void OnStarted(SM::State&) { ++calls; }
    };
    SM::ActionBehaviour behaviour;
    SM::State state(behaviour);
    SM::Controller controller;
    Listener listener;

    state.UnsubscribeStateStarted(&listener, &Listener::OnStarted);  // never subscribed: nothing
    state.SubscribeStateStarted(&listener, &Listener::OnStarted);
    state.SubscribeStateStarted(&listener, &Listener::OnStarted);
    int byToken = 0;
    const auto token = state.SubscribeStateStarted([&](SM::State&) { ++byToken; });
    controller.Start(state);
    // The same method subscribed twice is called twice per start: duplicates are kept, not merged.
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(byToken, 1);

    state.UnsubscribeStateStarted(&listener, &Listener::OnStarted);
    state.UnsubscribeStateStarted(token);
    controller.Start(state);
    // One removal took away one of the two subscriptions, so this start adds a single call, 2 + 1
    // = 3. The lambda removed by its token stays at 1.
    EXPECT_EQ(listener.calls, 3);
    EXPECT_EQ(byToken, 1);
}

TEST(StateMachine, ATransitionReportsItselfOnlyWhileSubscribedToItsEvent) {
    Log unused;
    RawEvent event("e", unused);
    SM::ActionBehaviour behaviour;
    SM::State target(behaviour);
    SM::State::Transition transition(event, target);
    EXPECT_EQ(&transition.TriggerEvent(), &event);
    EXPECT_EQ(&transition.TargetState(), &target);
    std::vector<SM::State::Transition*> reported;
    // Listening to the transition is not enough to hear from it: it passes its event's firing on
    // only between Sub and UnSub.
    transition.SubscribeEventTriggered([&](SM::State::Transition& t) { reported.push_back(&t); });

    event.Fire();
    EXPECT_TRUE(reported.empty());
    transition.Sub();
    event.Fire();
    EXPECT_EQ(reported, (std::vector<SM::State::Transition*>{&transition}));
    transition.UnSub();
    transition.UnSub();  // already gone: nothing
    event.Fire();
    EXPECT_EQ(reported.size(), 1u);
}

TEST(StateMachine, ATransitionToTheRunningStateRestartsIt) {
    Log log;
    NamedState a("A", log);
    SM::ManualEvent again;
    SM::State::Transition loop(again, a.state);
    a.state.Transitions() = {&loop};
    SM::Controller controller;
    controller.Start(a.state);
    log.clear();

    again.InvokeTrigger();
    // The restart removes and renews the subscription of loop while the event is still notifying.
    // The single round in the log shows that the renewed subscription is not called by the same
    // trigger, which would otherwise restart the state without end.
    EXPECT_EQ(log, (Log{"A disable", "A ended", "A enable", "A started"}));
    log.clear();
    again.InvokeTrigger();  // subscribed anew by the restart
    EXPECT_EQ(log, (Log{"A disable", "A ended", "A enable", "A started"}));
}


// A callback that replaces itself (a one-shot enable, an update that hands over to the next phase)
// keeps running to its end on what it captured: the replaced closure is not destroyed under it.
TEST(StateMachine, ActionCallbacksMayReplaceThemselvesWhileTheyRun) {
    Log log;
    SM::ActionBehaviour behaviour;
    // Long enough to live on the heap, so that a freed closure is noticed.
    const std::string tag(64, 'x');
    // Takes the setter as a member pointer, so the same self-replacing closure can be tried in
    // each of the three callback slots. The replacement it installs is a plain one that only logs
    // "next".
    auto selfReplacing = [&](void (SM::ActionBehaviour::*set)(SM::ActionBehaviour::Action), std::string name) {
        (behaviour.*set)([&behaviour, &log, set, name, tag] {
            (behaviour.*set)([&log, name] { log.push_back(name + " next"); });
            // Here name and tag are read after the slot was overwritten. These captures survive
            // only if the behaviour keeps the running closure alive until the call returns.
            log.push_back(name + " first " + std::to_string(tag.size()));
        });
    };
    selfReplacing(&SM::ActionBehaviour::SetOnEnable, "enable");
    selfReplacing(&SM::ActionBehaviour::SetOnDisable, "disable");
    selfReplacing(&SM::ActionBehaviour::SetOnUpdate, "update");
    SM::State state(behaviour);
    SM::Controller controller;
    // The first round runs the original callbacks, each of which installs its successor. Stop is
    // the last of them, so the exit that opens the second round already logs "disable next".
    for (int round = 0; round < 2; ++round) {
        controller.Start(state);
        controller.Update();
        controller.Stop();
    }
    // The second Start leaves the stopped state once more before entering it.
    EXPECT_EQ(log, (Log{"enable first 64", "update first 64", "disable first 64", "disable next", "enable next",
                        "update next", "disable next"}));

    // Clearing itself from inside works too: nothing runs afterwards.
    int cleared = 0;
    behaviour.SetOnUpdate([&behaviour, &cleared, tag] {
        behaviour.SetOnUpdate(nullptr);
        cleared += static_cast<int>(tag.size());
    });
    behaviour.Update();
    behaviour.Update();
    // The first update adds the 64 characters of tag and the second finds no callback, so the sum
    // is 64 and not 128.
    EXPECT_EQ(cleared, 64);
    EXPECT_FALSE(behaviour.OnUpdate());
}

}  // namespace
}  // namespace Quillon
