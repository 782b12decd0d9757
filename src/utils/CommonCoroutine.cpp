#include "utils/CommonCoroutine.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineScheduler.h"

namespace Quillon {
namespace {

// The scaled delta time of the frame that resumed the running routine.
float FrameDeltaTime() {
    const Engine::RoutineTask* task = Engine::RoutineScheduler::Current();
    return task && task->time ? task->time->DeltaTime() : 0.0f;
}

// True once the running routine was stopped, from one of its own callbacks for one: it then calls
// nothing more, although its step runs on until its next wait.
bool Stopped() {
    const Engine::RoutineTask* task = Engine::RoutineScheduler::Current();
    return task && task->stopped;
}

// 0 / 0 would be NaN: a zero duration reports 0 before its final 1.
float Factor(float elapsed, float duration) { return duration == 0.0f ? 0.0f : elapsed / duration; }

}  // namespace

Engine::Routine CommonCoroutine::LerpFactor(float duration, std::function<void(float)> callback) {
    float elapsed = 0.0f;
    if (callback) callback(Factor(elapsed, duration));
    if (Stopped()) co_return;
    while (elapsed < duration) {
        co_await Engine::NextFrame{};
        elapsed += FrameDeltaTime();
        if (callback) callback(Factor(elapsed, duration));
        if (Stopped()) co_return;
    }
    if (callback) callback(1.0f);
}

Engine::Routine CommonCoroutine::LerpAnimation(float duration, std::function<float(float)> timeCurve,
                                               std::function<void(float)> callback) {
    // Not a coroutine itself: the closure is copied into the LerpFactor routine, which owns it.
    return LerpFactor(duration, [timeCurve = std::move(timeCurve), callback = std::move(callback)](float f) {
        if (callback) callback(timeCurve ? timeCurve(f) : f);
    });
}

Engine::Routine CommonCoroutine::Delay(float time, bool waitInRealtime, std::function<void()> callback) {
    if (waitInRealtime) co_await Engine::RealSeconds{time};
    else co_await Engine::Seconds{time};
    if (callback) callback();
}

Engine::Routine CommonCoroutine::Interval(float interval, bool waitInRealtime, std::function<bool()> stopCondition,
                                          std::function<void(int)> callback) {
    int count = 0;
    if (callback) callback(count);
    if (Stopped()) co_return;
    if (!stopCondition) {
        Engine::Log::Error("CommonCoroutine::Interval was given no stop condition and ended after its first call; "
                           "pass one that returns true when the interval should end");
        co_return;
    }
    while (!stopCondition()) {
        ++count;
        // The nested delay lives inside this frame, so it may refer to count and callback; it reads
        // count when it ends.
        co_await Delay(interval, waitInRealtime, [&count, &callback] {
            if (callback) callback(count);
        });
        if (Stopped()) co_return;
    }
}

Engine::Routine CommonCoroutine::Wait(Engine::Routine enumerator, std::function<void()> callback) {
    co_await std::move(enumerator);
    if (callback) callback();
}

Engine::Routine CommonCoroutine::WaitUntil(std::function<bool()> predicate, std::function<void()> callback) {
    // Polled inside this routine's own step rather than through Engine::Until, so that a predicate
    // that throws (or stops this routine) ends only this routine, like any other callback here.
    // The first poll is in the next frame, as with Until.
    do {
        co_await Engine::NextFrame{};
    } while (predicate && !predicate());
    if (callback) callback();
}

}  // namespace Quillon
