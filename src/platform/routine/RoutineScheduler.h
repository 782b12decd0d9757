#pragma once
#include <cstdint>
#include <memory>
#include "platform/core/PoolMap.h"
#include <unordered_map>
#include <vector>

#include "platform/routine/Routine.h"

namespace Engine {

class Time;

enum class RoutineWait { None, Frame, PhysicsStep, Seconds, RealSeconds, Until };

// One started routine and the chain of routines it is running nested. Only the innermost one waits.
struct RoutineTask {
    std::uint64_t id = 0;
    const void* owner = nullptr;
    const Time* time = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;
    RoutineWait wait = RoutineWait::None;
    double waitUntil = 0;
    std::int64_t readyFrame = 0;
    std::int64_t readyStep = 0;
    alignas(kUntilPredicateAlign) unsigned char predicate[kUntilPredicateSize];  // a trivially copyable callable
    bool (*predicateThunk)(void*) = nullptr;
    bool executing = false;
    bool stopped = false;
    bool finished = false;
};

// Steps routines once per frame (or per physics step) for the scene that owns it. Each routine
// belongs to one owner (a component); stopping the owner's routines destroys their frames, so what
// a routine holds is released by RAII.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : m_Time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step inside this call. Errors thrown by a routine are logged and end it.
    RoutineHandle Start(const void* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    int CountFor(const void* owner) const;
    std::size_t Count() const;
    // Makes room for this many routines at once (task records and lists), so that a busy game
    // that reaches its most routines later allocates nothing for them. For a loaded level.
    void Reserve(std::size_t routines);

    // Called by the scene in its frame order.
    void RunPhysicsStep();
    void RunFrame();

    // The task whose routine is executing now (used by the awaiters).
    static RoutineTask* Current();

private:
    void Resume(RoutineTask& task);
    void Finish(RoutineTask& task);
    void Compact();
    bool Ready(RoutineTask& task, bool physicsPass);
    bool PollPredicate(RoutineTask& task);

    const Time& m_Time;
    std::vector<std::unique_ptr<RoutineTask>> m_Tasks;
    std::vector<std::unique_ptr<RoutineTask>> m_FreeTasks;  // finished tasks, reused by Start
    // Lets StopAll skip owners with none; its nodes come from a pool that keeps freed ones.
    Engine::pool::Resource m_OwnerPool;
    Engine::pool::UnorderedMap<const void*, int> m_LiveByOwner{&m_OwnerPool};
    std::uint64_t m_NextId = 0;
    std::int64_t m_PhysicsSteps = 0;
    int m_PassDepth = 0;
    bool m_NeedsCompact = false;
};

}  // namespace Engine
