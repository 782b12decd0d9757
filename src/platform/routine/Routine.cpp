#include "platform/routine/Routine.h"

#include <cstring>

#include "platform/core/Time.h"
#include "platform/routine/RoutineScheduler.h"

namespace Engine {

Routine::promise_type::WaitAwaiter Routine::promise_type::Wait(int kind, double amount) {
    if (!task) return WaitAwaiter{false};  // not scheduled: it simply stays suspended
    task->leaf = Handle::from_promise(*this);
    task->wait = static_cast<RoutineWait>(kind);
    task->predicateThunk = nullptr;
    const Time& time = *task->time;
    task->readyFrame = time.FrameCount() + 1;
    switch (task->wait) {
        case RoutineWait::Seconds: task->waitUntil = time.GameTimeExact() + amount; break;
        case RoutineWait::RealSeconds: task->waitUntil = time.UnscaledTimeExact() + amount; break;
        default: task->waitUntil = 0; break;
    }
    return WaitAwaiter{false};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return Wait(static_cast<int>(RoutineWait::Frame), 0);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextPhysicsStep) {
    return Wait(static_cast<int>(RoutineWait::PhysicsStep), 0);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Seconds wait) {
    return Wait(static_cast<int>(RoutineWait::Seconds), wait.seconds);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(RealSeconds wait) {
    return Wait(static_cast<int>(RoutineWait::RealSeconds), wait.seconds);
}

Routine::promise_type::WaitAwaiter Routine::promise_type::WaitUntil(const void* predicate, std::size_t size, bool (*thunk)(void*)) {
    WaitAwaiter awaiter = Wait(static_cast<int>(RoutineWait::Until), 0);
    if (task) {
        std::memcpy(task->predicate, predicate, size);
        task->predicateThunk = thunk;
    }
    return awaiter;
}

bool RoutineChildAwaiter::await_suspend(Routine::Handle parent) {
    // Resumed here rather than by returning its handle: g++ does not promise a tail call, and a long
    // chain of children that end at once would otherwise grow the stack.
    auto& childPromise = child.m_Handle.promise();
    RoutineTask* task = parent.promise().task;
    childPromise.task = task;
    childPromise.parent = parent;
    if (task) task->leaf = child.m_Handle;
    child.m_Handle.resume();
    if (child.m_Handle.done()) {
        if (task) task->leaf = parent;
        return false;
    }
    return true;
}

}  // namespace Engine
