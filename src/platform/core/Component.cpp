/*
 * Answers a component's queries through its game object and turns enable changes and routine
 * requests into scene calls. These methods dereference m_GameObject unchecked, so they need the
 * component to be attached first.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Engine {

Transform& Component::transform() const { return m_GameObject->transform(); }
Scene& Component::scene() const { return m_GameObject->scene(); }
const std::string& Component::name() const { return m_GameObject->Name(); }
bool Component::CompareTag(const std::string& tag) const { return m_GameObject->CompareTag(tag); }

bool Component::IsActiveAndEnabled() const { return m_Enabled && m_GameObject->ActiveInHierarchy() && m_Awoken; }

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    ++scene().m_Activity;
    // Until Awake has run, or while the object is inactive, only the flag changes and no callback
    // is made here.
    if (!m_Awoken || m_Destroying || !m_GameObject->ActiveInHierarchy()) return;
    Scene& s = scene();
    if (enabled) s.MarkLive(*this);
    if (enabled && !m_EnableCalled) {
        // Set before the callback, so that an OnEnable which disables its own component still gets
        // the matching OnDisable from the nested call.
        m_EnableCalled = true;
        s.Call(*this, [](Component& c) { c.OnEnable(); }, "OnEnable");
        s.QueueStart(*this);
    } else if (!enabled && m_EnableCalled) {
        m_EnableCalled = false;
        s.Call(*this, [](Component& c) { c.OnDisable(); }, "OnDisable");
    }
}

void Component::SleepFrameCalls() { scene().ClearLive(*this); }

void Component::WakeFrameCalls() { scene().MarkLive(*this); }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (m_Destroying || !m_GameObject->ActiveInHierarchy()) {
        Log::Warning("A routine of '{}' was not started: its object is inactive or being destroyed", name());
        return {};
    }
    return scene().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    scene().Routines().Stop(handle);
    // Clears the caller's handle, so it no longer refers to the stopped routine.
    handle = {};
}

void Component::StopAllRoutines() { scene().Routines().StopAll(this); }

}  // namespace Engine
