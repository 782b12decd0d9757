#pragma once
#include "platform/routine/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

// What a routine can wait for. Seconds are scaled game time; RealSeconds are unscaled.
struct NextFrame {};
struct NextPhysicsStep {};
struct Seconds {
    float seconds;
};
struct RealSeconds {
    float seconds;
};
// Waits until the predicate returns true, polled once per frame. The predicate must be trivially
// copyable (capture pointers and plain values, not owning objects): g++ 12 mishandles owning
// temporaries in an awaited expression when the routine is destroyed while it waits.
template <class F>
struct Until {
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "Until's predicate must capture only pointers and plain values; keep owning objects in locals");
    F predicate;
};
template <class F>
Until(F) -> Until<F>;

struct RoutineTask;
struct RoutineChildAwaiter;

inline constexpr std::size_t kUntilPredicateSize = 64;
inline constexpr std::size_t kUntilPredicateAlign = 16;

// A resumable routine (a C++20 coroutine). Write routines as member functions that take their
// arguments by value; never as capturing lambdas, whose captures die before the routine does.
// A routine does nothing until it is started (Component::StartRoutine) or awaited by another one.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineTask* task = nullptr;
        Handle parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Frames come from a pool of freed ones (by size), so that starting routines in a steady
        // game does not reach the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        struct WaitAwaiter {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(NextPhysicsStep);
        WaitAwaiter await_transform(Seconds wait);
        WaitAwaiter await_transform(RealSeconds wait);
        template <class F>
        WaitAwaiter await_transform(Until<F> wait);

        // Runs a nested routine to its end. Its first step runs at once; if it ends without waiting
        // the awaiting routine goes on in the same step.
        RoutineChildAwaiter await_transform(Routine&& child);

    private:
        WaitAwaiter Wait(int kind, double amount);
        // Copies a trivially copyable predicate into the task.
        WaitAwaiter WaitUntil(const void* predicate, std::size_t size, bool (*thunk)(void*));
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_Handle); }
    bool Done() const { return !m_Handle || m_Handle.done(); }

private:
    friend class RoutineScheduler;
    friend struct RoutineChildAwaiter;
    explicit Routine(Handle handle) : m_Handle(handle) {}
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    Handle Release() { return std::exchange(m_Handle, {}); }

    Handle m_Handle;
};

struct RoutineChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.m_Handle || child.m_Handle.done(); }
    bool await_suspend(Routine::Handle parent);
    void await_resume() {
        if (child.m_Handle && child.m_Handle.promise().error) std::rethrow_exception(child.m_Handle.promise().error);
    }
};

inline RoutineChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return RoutineChildAwaiter{std::move(child)};
}

template <class F>
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Until<F> wait) {
    static_assert(sizeof(F) <= kUntilPredicateSize && alignof(F) <= kUntilPredicateAlign,
                  "Until's predicate captures too much; capture a pointer to a struct instead");
    return WaitUntil(&wait.predicate, sizeof(F), [](void* p) -> bool { return static_cast<bool>((*static_cast<F*>(p))()); });
}

// Names a started routine so that it can be stopped. A stale handle stops nothing.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool Valid() const { return id != 0; }
    explicit operator bool() const { return Valid(); }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace Engine
