/*
 * Steps coroutines in passes over one task list: a pass asks Ready about a task's wait, and Resume
 * runs the innermost routine, then its parents as nested ones end. Finish destroys the frames and
 * marks the record, which Compact later moves to the free list for Start to reuse. Records are
 * heap-allocated, so references to them survive growth of the list when a routine starts others.
 * The pass depth, raised by both passes and by StopAll, holds compaction back until the outermost
 * walk ends.
 */
#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Engine {
namespace {
thread_local RoutineTask* g_Current = nullptr;

// Waits of seconds tolerate the rounding of summed frame times.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& task : m_Tasks) {
        // Finish leaves a null root, so this destroys the frames of unfinished routines.
        if (task->root) task->root.destroy();
    }
}

RoutineTask* RoutineScheduler::Current() { return g_Current; }

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
    if (!routine.Valid()) return {};
    std::unique_ptr<RoutineTask> task;
    if (m_FreeTasks.empty()) {
        task = std::make_unique<RoutineTask>();
    } else {
        task = std::move(m_FreeTasks.back());
        m_FreeTasks.pop_back();
        *task = RoutineTask{};
    }
    // Ids count up from 1 and do not return with a reused record, so an old handle cannot match
    // the record's next routine.
    task->id = ++m_NextId;
    task->owner = owner;
    task->time = &m_Time;
    task->root = routine.Release();
    task->leaf = task->root;
    task->root.promise().task = task.get();
    RoutineTask& ref = *task;
    // Counted before the first step, because that step may end the routine and Finish then takes
    // the count down.
    ++m_LiveByOwner[owner];
    m_Tasks.push_back(std::move(task));
    // Made before Resume: a routine that ends in its first step may have its record recycled by
    // the time Resume returns.
    const RoutineHandle handle{ref.id};
    Resume(ref);
    return handle;
}

void RoutineScheduler::Resume(RoutineTask& task) {
    RoutineTask* previous = g_Current;
    g_Current = &task;
    task.executing = true;
    task.wait = RoutineWait::None;
    task.predicateThunk = nullptr;
    task.leaf.resume();
    // A nested routine that ended hands back to the one awaiting it, up the chain.
    while (!task.stopped && task.leaf.done() && task.leaf != task.root) {
        Routine::Handle parent = task.leaf.promise().parent;
        // The leaf moves up before the parent runs, since the parent may await another routine and
        // so set a new leaf. With A awaiting B awaiting C, the end of C resumes B, and the end of
        // B resumes A.
        task.leaf = parent;
        parent.resume();
    }
    task.executing = false;
    g_Current = previous;
    if (task.root.done()) {
        // Read before Finish, which destroys the promise holding the error.
        if (auto error = task.root.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error("A routine ended with an error: {}", e.what());
            } catch (...) {
                Log::Error("A routine ended with an unknown error");
            }
        }
        Finish(task);
    } else if (task.stopped) {
        Finish(task);
    }
}

void RoutineScheduler::Finish(RoutineTask& task) {
    if (task.finished) return;
    task.finished = true;
    task.stopped = true;
    // With two routines the owner's count goes 2, 1, and at 0 the entry is erased, which lets
    // StopAll return early for that owner.
    if (auto it = m_LiveByOwner.find(task.owner); it != m_LiveByOwner.end() && --it->second <= 0) m_LiveByOwner.erase(it);
    // The handle leaves the record before the frame is destroyed: destructors in the frame may
    // call back into the scheduler and must find the task already finished.
    Routine::Handle root = std::exchange(task.root, {});
    task.leaf = {};
    task.predicateThunk = nullptr;
    m_NeedsCompact = true;
    if (root) root.destroy();  // destroys the nested routines too: they live in the awaiting frames
    if (m_PassDepth == 0) Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle.Valid()) return;
    for (auto& task : m_Tasks) {
        if (task->id != handle.id || task->finished) continue;
        task->stopped = true;
        if (!task->executing) Finish(*task);  // a running frame is destroyed once it suspends
        return;
    }
}

void RoutineScheduler::StopAll(const void* owner) {
    if (!m_LiveByOwner.count(owner)) return;
    // Keeps Finish from compacting while the loop holds an index. The size is read again on each
    // turn, so a routine that a destructor starts for this owner is stopped too.
    ++m_PassDepth;
    for (std::size_t i = 0; i < m_Tasks.size(); ++i) {
        RoutineTask& task = *m_Tasks[i];
        if (task.owner != owner || task.finished) continue;
        task.stopped = true;
        if (!task.executing) Finish(task);
    }
    --m_PassDepth;
    if (m_PassDepth == 0 && m_NeedsCompact) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& task : m_Tasks) {
        if (task->id == handle.id) return !task->finished;
    }
    return false;
}

int RoutineScheduler::CountFor(const void* owner) const {
    auto it = m_LiveByOwner.find(owner);
    return it == m_LiveByOwner.end() ? 0 : it->second;
}

std::size_t RoutineScheduler::Count() const {
    std::size_t count = 0;
    for (const auto& task : m_Tasks) count += task->finished ? 0 : 1;
    return count;
}

bool RoutineScheduler::Ready(RoutineTask& task, bool physicsPass) {
    if (task.finished || task.executing) return false;
    if (physicsPass) return task.wait == RoutineWait::PhysicsStep && m_PhysicsSteps >= task.readyStep;
    // Checked before the kind of wait, so a time already reached or a condition already true still
    // waits for its frame.
    if (m_Time.FrameCount() < task.readyFrame) return false;
    switch (task.wait) {
        case RoutineWait::Frame: return true;
        // With waitUntil at 1.0, a clock at 0.9999995 is enough.
        case RoutineWait::Seconds: return m_Time.GameTimeExact() + kTimeTolerance >= task.waitUntil;
        case RoutineWait::RealSeconds: return m_Time.UnscaledTimeExact() + kTimeTolerance >= task.waitUntil;
        case RoutineWait::Until: return PollPredicate(task);
        default: return false;
    }
}

// The predicate runs as part of its routine: it may throw (which ends the routine) or stop it.
bool RoutineScheduler::PollPredicate(RoutineTask& task) {
    if (!task.predicateThunk) return true;
    RoutineTask* previous = g_Current;
    g_Current = &task;
    task.executing = true;
    bool ready = false;
    try {
        ready = task.predicateThunk(task.predicate);
    } catch (const std::exception& e) {
        Log::Error("A routine's wait condition failed: {}", e.what());
        task.stopped = true;
    } catch (...) {
        Log::Error("A routine's wait condition failed with an unknown error");
        task.stopped = true;
    }
    task.executing = false;
    g_Current = previous;
    if (task.stopped) {
        // The frame is gone now, so the false result keeps RunFrame from resuming it.
        Finish(task);
        return false;
    }
    return ready;
}

namespace {
// Keeps finished tasks in place while a pass walks the list.
struct PassGuard {
    int& depth;
    explicit PassGuard(int& d) : depth(d) { ++depth; }
    ~PassGuard() { --depth; }
};
}  // namespace

void RoutineScheduler::RunPhysicsStep() {
    ++m_PhysicsSteps;
    {
        PassGuard guard(m_PassDepth);
        const std::size_t count = m_Tasks.size();
        for (std::size_t i = 0; i < count && i < m_Tasks.size(); ++i) {
            RoutineTask& task = *m_Tasks[i];
            // A readyStep of 0 takes the current step and is ready at once: in step 5 it becomes
            // 5, and the routine resumes in this pass.
            if (task.wait == RoutineWait::PhysicsStep && task.readyStep == 0) task.readyStep = m_PhysicsSteps;
            if (Ready(task, true)) Resume(task);
        }
    }
    if (m_PassDepth == 0 && m_NeedsCompact) Compact();
}

void RoutineScheduler::RunFrame() {
    {
        PassGuard guard(m_PassDepth);
        const std::size_t count = m_Tasks.size();  // routines started during the pass wait for the next
        for (std::size_t i = 0; i < count && i < m_Tasks.size(); ++i) {
            RoutineTask& task = *m_Tasks[i];
            if (Ready(task, false)) Resume(task);
        }
    }
    if (m_PassDepth == 0 && m_NeedsCompact) Compact();
}

void RoutineScheduler::Reserve(std::size_t routines) {
    m_Tasks.reserve(routines);
    m_FreeTasks.reserve(routines);
    while (m_Tasks.size() + m_FreeTasks.size() < routines) m_FreeTasks.push_back(std::make_unique<RoutineTask>());
    m_LiveByOwner.reserve(routines);
}

void RoutineScheduler::Compact() {
    m_NeedsCompact = false;
    // Finished tasks move to the free list; the others keep their order.
    std::size_t kept = 0;
    // With A finished and B and C live, A goes to the free list, B moves to slot 0, C to slot 1,
    // and the list shrinks to 2.
    for (std::size_t i = 0; i < m_Tasks.size(); ++i) {
        if (m_Tasks[i]->finished) m_FreeTasks.push_back(std::move(m_Tasks[i]));
        else if (kept++ != i) m_Tasks[kept - 1] = std::move(m_Tasks[i]);
    }
    m_Tasks.resize(kept);
}

}  // namespace Engine
