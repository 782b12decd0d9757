#include "platform/routine/Routine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/Time.h"
#include "platform/routine/RoutineScheduler.h"

namespace Engine {

namespace {

// Freed frames are kept in lists by size class (64-byte steps). Under AddressSanitizer frames go
// straight to the heap, so that a use after the end of a routine is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kPooledClasses = 32;  // frames up to 2 KiB
constexpr std::size_t kFrameBlock = 4096;    // frames made together when a size runs out
constexpr std::size_t kMostFramesPerBlock = 8;

struct FreeFrame {
    FreeFrame* next;
};

// No destructor on purpose: a routine destroyed late in the program's exit still finds its lists.
// What they hold is returned to the system with the process.
struct FramePool {
    FreeFrame* lists[kPooledClasses] = {};
};
thread_local FramePool t_Frames;

std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (!kPoolFrames || c >= kPooledClasses) return ::operator new(size);
    if (FreeFrame* frame = t_Frames.lists[c]) {
        t_Frames.lists[c] = frame->next;
        return frame;
    }
    // More of this size at once than ever before: a few frames are made in one block, so that the
    // next routines of the size find them. Pooled frames never go back to the heap one by one.
    const std::size_t bytes = (c + 1) * kFrameStep;
    const std::size_t count = std::clamp<std::size_t>(kFrameBlock / bytes, 1, kMostFramesPerBlock);
    auto* block = static_cast<unsigned char*>(::operator new(count * bytes));
    for (std::size_t i = 1; i < count; ++i) {
        auto* free = reinterpret_cast<FreeFrame*>(block + i * bytes);
        free->next = t_Frames.lists[c];
        t_Frames.lists[c] = free;
    }
    return block;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (!kPoolFrames || c >= kPooledClasses) {
        ::operator delete(frame);
        return;
    }
    auto* free = static_cast<FreeFrame*>(frame);
    free->next = t_Frames.lists[c];
    t_Frames.lists[c] = free;
}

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
