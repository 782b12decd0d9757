#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/routine/RoutineScheduler.h"

namespace Engine {

// Owns the game objects, the clock, the random generator, the routine scheduler and the engine
// systems, and runs one frame at a time in the order written in docs/architecture.md.
class Scene {
public:
    explicit Scene(std::uint32_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new empty object. Outside a build scope its components awake as they are added.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);

    // While a build scope is open, new objects wait with their Awake until the outermost scope
    // closes, so that builders can fill fields first. Instantiate opens one itself.
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene) : m_Scene(&scene) { ++m_Scene->m_BuildDepth; }
        ~BuildScope() { m_Scene->EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene* m_Scene;
    };
    BuildScope Build() { return BuildScope(*this); }

    // Builds the prefab, parents it (keeping its local pose) and awakes it.
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    // The same, placed at a world position and rotation.
    GameObject& Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);

    // Deferred to the end of the frame; the object and its children read null from then on.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Now: OnDisable and OnDestroy run inside the call. Never call it on the object whose
    // component is executing.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    // One frame that took `realSeconds` of real time (headless runs pass their fixed step).
    void Step(double realSeconds);
    // Runs, before the first frame, the start step of every component waiting for it now (as a
    // scene does when it is loaded). Components those starts create or enable start with the next
    // frame, as they would have had they been made in it.
    void StartPending();

    // Whether a system draws this frame (read before LateUpdate): headless runs and undrawn
    // frames leave out what only shows.
    bool IsDrawn() const { return m_Drawn; }

    Time& GetTime() { return m_Time; }
    const Time& GetTime() const { return m_Time; }
    Random& GetRandom() { return m_Random; }
    RoutineScheduler& Routines() { return m_Routines; }

    // What FindObjectsOfType returns of a component: alive, and active unless inactive ones count.
    static bool Visible(const Component* c, bool includeInactive) {
        return c && !c->m_Destroying && !c->m_GameObject->m_Destroying &&
               (includeInactive || c->m_GameObject->m_ActiveInHierarchy);
    }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : m_Registry) {
            if (!Visible(c, includeInactive)) continue;
            if (auto* t = ComponentAs<T>(c)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    // The same into a caller's list (cleared first), which keeps its storage.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (Component* c : m_Registry) {
            if (!Visible(c, includeInactive)) continue;
            if (auto* t = ComponentAs<T>(c)) out.push_back(t);
        }
    }
    // An active object by name or path ("Level/Rooms/Room1"), or the first with a tag.
    GameObject* Find(std::string_view path) const;
    GameObject* FindWithTag(const std::string& tag) const;
    const std::vector<Transform*>& Roots() const { return m_Roots; }
    // Changes whenever components are added or removed (objects made or destroyed): caches of
    // what the scene holds (the cameras) compare it.
    std::uint64_t ComponentSerial() const { return m_ComponentSerial; }
    // Changes whenever a component of a watched class is added or removed, or a subtree that holds
    // one is moved or reordered: caches of where those components sit in the hierarchy (the
    // root canvases) compare it. Moves of other subtrees (carried items, guests) leave it alone.
    std::uint64_t HierarchySerial() const { return m_HierarchySerial; }
    void WatchMovesOf(std::uint32_t typeId) const;
    // Changes with every SetParent anywhere: with ComponentSerial, tells a cache of what sits
    // below an object that it may have changed.
    std::uint64_t ReparentSerial() const { return m_Reparents; }
    // Changes whenever an object's activity in the hierarchy, a component's enabled flag or
    // awake state, or an object's pending destruction changes: with HierarchySerial, tells a
    // cache of which components are active and enabled that it may be stale.
    std::uint64_t ActivitySerial() const { return m_Activity; }
    // Watched transforms (Transform::AddPoseWatcher) that changed since the watcher last cleared
    // the list, in the order of their changes, repeats included. The pointers are only keys: a
    // transform may be gone since. Overflowed() tells that changes were dropped (nobody cleared
    // it for a long time): the watcher must then look at everything.
    std::vector<const Transform*>& MovedTransforms() { return m_Moved; }
    bool MovedOverflowed() const { return m_MovedOverflow; }
    void ClearMoved() {
        m_Moved.clear();
        m_MovedOverflow = false;
    }
    void NoteMoved(const Transform& t) {
        if (m_Moved.size() < kMovedCapacity) m_Moved.push_back(&t);
        else m_MovedOverflow = true;
    }
    // Unique among the scenes of this process (a cache keyed by a scene's address could meet a new
    // scene made where an old one was).
    std::uint64_t Id() const { return m_Id; }
    std::size_t ObjectCount() const { return m_Objects.size(); }
    // How many objects were ever made in this scene (clones count each of their objects).
    std::uint64_t ObjectsCreated() const { return m_ObjectsCreated; }

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *made;
        m_Systems.push_back(std::move(made));
        m_SystemTypes.push_back(TypeIdOf<T>());
        return ref;
    }
    // A final system class is told by its class id (asked for several times a frame), others by a cast.
    template <class T>
    T* GetSystem() const {
        if constexpr (std::is_final_v<T>) {
            const std::uint32_t id = TypeIdOf<std::remove_cv_t<T>>();
            for (std::size_t i = 0; i < m_Systems.size(); ++i) {
                if (m_SystemTypes[i] == id) return static_cast<T*>(m_Systems[i].get());
            }
        } else {
            for (const auto& s : m_Systems) {
                if (auto* t = dynamic_cast<T*>(s.get())) return t;
            }
        }
        return nullptr;
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;


    void EndBuild();
    void Register(Component& component);
    void Reserve(Component& component);     // ReserveStorage, once
    void Activate(Component& component);    // Awake if due, then OnEnable if enabled
    void Deactivate(Component& component);  // OnDisable if enabled, routines stopped
    void QueueStart(Component& component);
    // Starts the first `limit` queued components (all by default, and those they queue too).
    void RunStarts(std::size_t limit = static_cast<std::size_t>(-1));
    // Runs one lifecycle call; an error is logged and the frame goes on.
    void Call(Component& component, void (*call)(Component&), const char* what);
    void RunSystems(void (SceneSystem::*hook)(Scene&), const char* what);
    // One of the frame passes over its list; components listed during it wait for the next.
    void RunPass(int pass, void (*call)(Component&), const char* what);
    void Unregister(Component& component);
    // Whether a pass calls the component now; the bits of the live sets below are kept a superset
    // of the components for which this holds.
    static bool Runs(const Component* c) {
        return c && c->m_Started && c->m_Enabled && c->m_Awoken && !c->m_Destroying && c->m_GameObject->m_ActiveInHierarchy;
    }
    // Called where a component may have begun to run (started, enabled, activated).
    void MarkLive(Component& c) {
        if (!c.m_FrameCalls || !Runs(&c)) return;
        for (int pass = 0; pass < 3; ++pass) {
            const std::size_t at = c.m_PassIndex[pass];
            if (at < m_PassLists[pass].size()) m_PassLive[pass][at >> 6] |= std::uint64_t{1} << (at & 63);
        }
    }
    void ClearLive(Component& c) {
        for (int pass = 0; pass < 3; ++pass) {
            const std::size_t at = c.m_PassIndex[pass];
            if (at < m_PassLists[pass].size()) m_PassLive[pass][at >> 6] &= ~(std::uint64_t{1} << (at & 63));
        }
    }
    void ComponentsChanged(const Component& c) {
        ++m_ComponentSerial;
        if (IsWatched(c.m_TypeId)) ++m_HierarchySerial;
    }
    bool IsWatched(std::uint32_t typeId) const {
        for (std::uint32_t id : m_WatchedTypes) {
            if (id == typeId) return true;
        }
        return false;
    }
    // A subtree was moved or reordered: counts when it holds a watched class.
    void SubtreeMoved(const Transform& t);
    bool HoldsWatched(const Transform& t) const;
    void FlushDestroyed();
    void CompactRegistry();
    void DestroyTree(GameObject& object);
    // After callbacks moved objects during a destruction: the tree collected again in
    // m_DestroyStack[base..), whoever left enabled again and whoever came disabled; the new end.
    std::size_t RecollectTree(GameObject& object, std::size_t base, std::size_t end);
    void RemoveRoot(Transform& t);
    void AddRoot(Transform& t, int index = -1);

    Time m_Time;
    Random m_Random;
    RoutineScheduler m_Routines{m_Time};
    std::vector<std::unique_ptr<SceneSystem>> m_Systems;
    std::vector<std::uint32_t> m_SystemTypes;  // the class each system was added as
    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<Transform*> m_Roots;
    std::vector<Component*> m_Registry;  // creation order; holes until compacted
    std::size_t m_RegistryHoles = 0;
    // The components with a FixedUpdate, an Update, a LateUpdate of their own, in creation order
    // (holes until compacted with the registry): idle objects cost the passes nothing.
    std::vector<Component*> m_PassLists[3];
    // One bit per place of a pass list: set when its component may run. A pass visits only set
    // bits and clears those whose component does not run (inactive, disabled, not started), so
    // objects that sit switched off cost the passes nothing; the order stays the list's.
    std::vector<std::uint64_t> m_PassLive[3];
    std::uint64_t m_HierarchySerial = 0;
    std::uint64_t m_ComponentSerial = 0;
    mutable std::vector<std::uint32_t> m_WatchedTypes;
    std::uint64_t m_Id;
    std::vector<Ref<Component>> m_StartQueue;
    std::vector<Ref<GameObject>> m_PendingBuild;
    std::vector<Ref<GameObject>> m_DestroyQueue;
    std::vector<Ref<Component>> m_DestroyComponentQueue;
    std::vector<Ref<GameObject>> m_FlushObjects;  // what the running flush walks
    std::vector<Ref<Component>> m_FlushComponents;
    std::vector<GameObject*> m_DestroyStack;  // trees being destroyed, nested calls stacked
    std::uint64_t m_Reparents = 0;            // SetParent calls: tells a destruction that its tree changed
    std::uint64_t m_Activity = 0;
    static constexpr std::size_t kMovedCapacity = 1 << 16;
    std::vector<const Transform*> m_Moved;
    bool m_MovedOverflow = false;
    bool m_Flushing = false;
    // Children lists that activation walks, stacked by depth: the storage stays from call to call.
    std::vector<Transform*> m_ActivationStack;
    std::uint64_t m_ObjectsCreated = 0;
    int m_BuildDepth = 0;
    bool m_Drawn = false;
    bool m_TearingDown = false;
};

}  // namespace Engine
