/*
 * Times a state machine in three situations: an update in which no transition fires, a switch
 * raised by a manual event, and a switch made by starting another state on the controller. Each
 * benchmark keeps its behaviours, states and transitions as locals that outlive the controller,
 * since they are linked by references and plain pointers.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "characters/StateMachine.h"

namespace {

using SM = Quillon::StateMachine;

// Every walking character updates its controller once per frame; most frames switch nothing.
void BM_ControllerUpdateWithoutSwitch(benchmark::State& state) {
    int updates = 0;
    SM::ActionBehaviour behaviour({}, {}, [&] { ++updates; });
    SM::ActionBehaviour otherBehaviour;
    SM::State running(behaviour), other(otherBehaviour);
    const int transitionCount = static_cast<int>(state.range(0));
    // Held through unique_ptr so that the objects stay where they are when the vectors grow:
    // transitions refer to events, and the state stores raw pointers to transitions.
    std::vector<std::unique_ptr<SM::PredicateEvent>> events;
    std::vector<std::unique_ptr<SM::State::Transition>> transitions;
    for (int i = 0; i < transitionCount; ++i) {
        // A predicate that is always false keeps the controller in `running`, so the loop measures
        // checking alone, with 0 or 3 transitions.
        events.push_back(std::make_unique<SM::PredicateEvent>([] { return false; }));
        transitions.push_back(std::make_unique<SM::State::Transition>(*events.back(), other));
        running.Transitions().push_back(transitions.back().get());
    }
    SM::Controller controller;
    controller.Start(running);
    for (auto _ : state) controller.Update();
    benchmark::DoNotOptimize(updates);
}
BENCHMARK(BM_ControllerUpdateWithoutSwitch)->Arg(0)->Arg(3);

// A switch between two states through a manual event: exit, unsubscribe, enter, subscribe.
void BM_ManualEventSwitch(benchmark::State& state) {
    SM::ActionBehaviour ba, bb;
    SM::State a(ba), b(bb);
    SM::ManualEvent toB, toA;
    SM::State::Transition ab(toB, b), ba2(toA, a);
    a.Transitions().push_back(&ab);
    b.Transitions().push_back(&ba2);
    SM::Controller controller;
    controller.Start(a);
    for (auto _ : state) {
        // The order matters: the controller starts in `a`, whose transition waits for toB, and toA
        // then brings it back for the next iteration.
        toB.InvokeTrigger();
        toA.InvokeTrigger();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ManualEventSwitch);

// The characters switch by explicit calls to the controller.
void BM_ControllerStartSwitch(benchmark::State& state) {
    SM::ActionBehaviour ba, bb;
    SM::State a(ba), b(bb);
    SM::Controller controller;
    controller.Start(a);
    for (auto _ : state) {
        controller.Start(b);
        controller.Start(a);
    }
    // Two switches per iteration, there and back, so the item rate is per switch.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ControllerStartSwitch);

}  // namespace
