#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/TypeId.h"
#include "platform/routine/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// A piece of behaviour attached to a game object. The scene calls the lifecycle in the frame order
// written in docs/architecture.md:
//   Awake      once, when the object is first active in the hierarchy (after a build scope closes)
//   OnEnable   each time it becomes enabled and active; OnDisable the reverse
//   Start      once, before its first Update
//   FixedUpdate, Update, LateUpdate   while enabled and active
//   OnDestroy  once, when destroyed, if Awake ran
// Fields set by the level builder are plain public members, filled before Awake runs.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *m_GameObject; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // True from the start of destruction on.
    bool IsDestroying() const { return m_Destroying; }
    // True once Start has been called.
    bool HasStarted() const { return m_Started; }

    // Runs the routine's first step inside this call; the routine stops when this component is
    // destroyed or its object deactivated. Starting on an inactive object does nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    bool CompareTag(const std::string& tag) const;

    // Called once when the object is built (a level loaded, a clone made), active or not, before
    // any Awake, with the builder's field values set: makes the storage the component's frames
    // will use, so that its first activation later (a room bought, a tool taken out) allocates
    // nothing. Only storage: nothing that Awake or later calls would notice.
    virtual void ReserveStorage() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    // For a component whose frame calls would do nothing until something happens to it (a
    // particle system that is not playing and has no particles): the passes leave it out until
    // WakeFrameCalls(), which whatever makes it busy again calls. Being enabled, activated or
    // started wakes it too. Asleep it costs the passes nothing; its frame calls must be no-ops
    // meanwhile, so that sleeping changes nothing.
    void SleepFrameCalls();
    void WakeFrameCalls();

    // Whether the scene calls FixedUpdate/Update/LateUpdate at all (read once, when attached);
    // Start still runs. Transform and pure data opt out.
    virtual bool WantsFrameCalls() const { return true; }

    // The exact class of this component (TypeIdOf<T>() of the class it was added as).
    std::uint32_t TypeId() const { return m_TypeId; }

    // The frame calls a class overrides, found when it is added: each pass of the scene walks only
    // the components that have that call.
    enum FramePass : std::uint8_t { kFixedUpdatePass = 1, kUpdatePass = 2, kLateUpdatePass = 4 };
    template <class T>
    static constexpr std::uint8_t FramePassesOf() {
        std::uint8_t passes = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) passes |= kFixedUpdatePass;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) passes |= kUpdatePass;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) passes |= kLateUpdatePass;
        return passes;
    }

    // Whether the class overrides any OnCollision call (found when it is added): the physics world
    // measures solid contacts only for objects where someone listens.
    bool HasCollisionCalls() const { return m_CollisionCalls; }
    template <class T>
    static constexpr bool CollisionCallsOf() {
        using Call = void (Component::*)(const Collision&);
        return !std::is_same_v<decltype(&T::OnCollisionEnter), Call> ||
               !std::is_same_v<decltype(&T::OnCollisionStay), Call> ||
               !std::is_same_v<decltype(&T::OnCollisionExit), Call>;
    }

private:
    friend class GameObject;
    friend class Scene;

    GameObject* m_GameObject = nullptr;
    std::size_t m_RegistryIndex = static_cast<std::size_t>(-1);
    // Places in the scene's pass lists (FixedUpdate, Update, LateUpdate); -1 when not listed.
    std::size_t m_PassIndex[3] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)};
    std::uint32_t m_TypeId = 0;
    std::uint8_t m_Passes = kFixedUpdatePass | kUpdatePass | kLateUpdatePass;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Reserved = false;  // ReserveStorage ran
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_EnableCalled = false;  // OnEnable ran and OnDisable has not
    bool m_Destroying = false;
    bool m_FrameCalls = true;  // WantsFrameCalls(), read once when attached
    bool m_CollisionCalls = true;
};

// The component as a T, or null. A final class is told by its class id: a component's class is
// the one it was added as, and a final class has no subclass. Others (bases, interfaces) by a cast.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
        return c->TypeId() == TypeIdOf<std::remove_cv_t<T>>() ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace Engine
