/*
 * Owns the game objects of a scene and drives their components through each frame. Creation inside
 * a build scope defers activation until the outermost scope ends. Step then walks one component
 * list per pass, each with a bitmap of the places worth visiting, between system hooks and
 * routines. Destroy only queues; FlushDestroyed does the work after rendering, while
 * DestroyImmediate acts at once. Callbacks may create, move or destroy objects in the middle of
 * these walks, so flags are set before calls and tested again after them, and list places are
 * emptied first and closed up later.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>

#include "platform/core/Log.h"

namespace Engine {

namespace {
// Raised before use, so ids start at 1; atomic so that scenes made on different threads get
// different ones.
std::atomic<std::uint64_t> g_SceneIds{0};
}

Scene::Scene(std::uint32_t seed) : m_Random(seed), m_Id(++g_SceneIds) {}

Scene::~Scene() {
    // No flush follows from here on, so this tells DestroyImmediate to compact the registry
    // itself.
    m_TearingDown = true;
    // Roots last to first, so that later objects (which may hold earlier ones) go first.
    while (!m_Roots.empty()) DestroyImmediate(&m_Roots.back()->gameObject());
    // Systems go after the objects, so they still exist while OnDisable and OnDestroy run.
    m_Systems.clear();
    m_SystemTypes.clear();
}

// Runs one callback and logs what it throws, so a failing component does not stop the pass or
// leave the caller's bookkeeping half done.
void Scene::Call(Component& component, void (*call)(Component&), const char* what) {
    try {
        call(component);
    } catch (const std::exception& e) {
        Log::Error("{} of a component on '{}' failed: {}", what, component.name(), e.what());
    } catch (...) {
        Log::Error("{} of a component on '{}' failed with an unknown error", what, component.name());
    }
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto made = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *made;
    // Always the object's place in m_Objects; destruction relies on it to remove the object
    // without a search.
    object.m_SceneIndex = m_Objects.size();
    m_Objects.push_back(std::move(made));
    ++m_ObjectsCreated;
    // Outside a build scope the object counts as built at once; inside one it waits in
    // m_PendingBuild for EndBuild.
    object.m_Built = m_BuildDepth == 0;
    if (!object.m_Built) m_PendingBuild.emplace_back(&object);
    AddRoot(object.transform());
    if (parent) object.transform().SetParent(parent, false);
    return object;
}

void Scene::EndBuild() {
    // Only the outermost scope activates, so a prefab built inside another wakes together with it.
    if (--m_BuildDepth > 0) return;
    // Awake can instantiate more; those objects open their own scope.
    std::vector<Ref<GameObject>> pending;
    // Swapped out, so objects made by the callbacks below collect in a fresh list and not in the
    // one being walked.
    pending.swap(m_PendingBuild);
    // All objects are marked before the first callback, so no callback meets a half-marked tree.
    for (auto& ref : pending) {
        if (ref) ref->m_Built = true;
    }
    // Storage for every component built, also those whose objects wait inactive for their first activation.
    for (auto& ref : pending) {
        GameObject* object = ref.Get();
        if (!object || object->m_Destroying) continue;
        for (std::size_t i = 1; i < object->m_Components.size(); ++i) Reserve(*object->m_Components[i]);
    }
    for (auto& ref : pending) {
        GameObject* object = ref.Get();
        // Tested for each object, because the Awake of an earlier one may have destroyed or
        // deactivated this one.
        if (!object || object->m_Destroying || !object->m_ActiveInHierarchy) continue;
        // By index with the size read again, since a callback may add components to this very
        // object.
        for (std::size_t i = 1; i < object->m_Components.size(); ++i) {
            Component& c = *object->m_Components[i];
            if (!c.m_Destroying && object->m_ActiveInHierarchy) Activate(c);
        }
    }
}

GameObject& Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    // The scope ends on return, after the parent is set, so Awake runs with the tree in its place
    // unless an outer scope is still open.
    BuildScope scope(*this);
    GameObject& root = prefab.m_Builder(*this);
    if (parent) root.transform().SetParent(parent, false);
    return root;
}

GameObject& Scene::Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    BuildScope scope(*this);
    GameObject& root = prefab.m_Builder(*this);
    if (parent) root.transform().SetParent(parent, false);
    // Also inside the scope: Awake already sees the final position and rotation.
    root.transform().SetPositionAndRotation(position, rotation);
    return root;
}

void Scene::Register(Component& component) {
    component.m_FrameCalls = component.WantsFrameCalls();
    component.m_RegistryIndex = m_Registry.size();
    m_Registry.push_back(&component);
    if (component.m_FrameCalls) {
        for (int pass = 0; pass < 3; ++pass) {
            // Bits 0, 1 and 2 stand for FixedUpdate, Update and LateUpdate, the pass numbers Step
            // uses.
            if (!(component.m_Passes & (1u << pass))) continue;
            component.m_PassIndex[pass] = m_PassLists[pass].size();
            // One word covers 64 places, so a new one is due at sizes 0, 64, 128 and so on, before
            // the component is added. Its bits start clear: the component is not visited until it
            // is marked live.
            if ((m_PassLists[pass].size() & 63) == 0) m_PassLive[pass].push_back(0);
            m_PassLists[pass].push_back(&component);
        }
    }
    ComponentsChanged(component);
}

void Scene::Unregister(Component& c) {
    // The place is trusted only if it still holds this component, which makes a second call
    // harmless.
    if (c.m_RegistryIndex < m_Registry.size() && m_Registry[c.m_RegistryIndex] == &c) {
        m_Registry[c.m_RegistryIndex] = nullptr;
        ++m_RegistryHoles;
    }
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<Component*>& list = m_PassLists[pass];
        const std::size_t at = c.m_PassIndex[pass];
        if (at < list.size() && list[at] == &c) {
            // Emptied and not erased, because RunPass may be walking this list and later places
            // must not shift.
            list[at] = nullptr;
            m_PassLive[pass][at >> 6] &= ~(std::uint64_t{1} << (at & 63));
        }
        // The largest index, which fails the range test above if the component is unregistered
        // again.
        c.m_PassIndex[pass] = static_cast<std::size_t>(-1);
    }
    ComponentsChanged(c);
}

void Scene::Reserve(Component& c) {
    if (c.m_Reserved || c.m_Destroying) return;
    // Set before the call, so a callback that leads back here does not reserve twice.
    c.m_Reserved = true;
    Call(c, [](Component& x) { x.ReserveStorage(); }, "ReserveStorage");
}

void Scene::Activate(Component& c) {
    if (!c.m_Awoken) {
        Reserve(c);
        // Set before Awake for the same reason: Awake may itself activate things, and it must run
        // once.
        c.m_Awoken = true;
        ++m_Activity;
        Call(c, [](Component& x) { x.Awake(); }, "Awake");
        // Awake may have destroyed the component or switched its object off; OnEnable must not
        // follow then.
        if (c.m_Destroying || !c.m_GameObject->m_ActiveInHierarchy) return;
    }
    if (c.m_Enabled && !c.m_EnableCalled) {
        // Records that OnEnable was called, so Deactivate can pair it with exactly one OnDisable.
        c.m_EnableCalled = true;
        Call(c, [](Component& x) { x.OnEnable(); }, "OnEnable");
        QueueStart(c);
    }
    MarkLive(c);
}

// The live bit stays set; RunPass clears it when it next finds the component not runnable.
void Scene::Deactivate(Component& c) {
    if (c.m_EnableCalled) {
        c.m_EnableCalled = false;
        Call(c, [](Component& x) { x.OnDisable(); }, "OnDisable");
    }
    // Outside the test above, so routines stop even for a component that was not enabled.
    m_Routines.StopAll(&c);
}

void Scene::QueueStart(Component& c) {
    if (c.m_Started || c.m_StartQueued) return;  // Start runs whether or not frame calls are wanted
    c.m_StartQueued = true;
    // The entry reads null if the component is destroyed before its turn.
    m_StartQueue.emplace_back(&c);
}

// The limit is the queue's length now, so starts queued by these starts wait for a later call.
void Scene::StartPending() { RunStarts(m_StartQueue.size()); }

void Scene::RunStarts(std::size_t limit) {
    // Starts can enable more components; they start in this same pass unless a limit is given.
    std::size_t i = 0;
    // The size is read on each round because Start may lengthen the queue.
    for (; i < m_StartQueue.size() && i < limit; ++i) {
        Component* c = m_StartQueue[i].Get();
        if (!c || c->m_Destroying) continue;
        if (!c->IsActiveAndEnabled()) {
            c->m_StartQueued = false;  // queued again when it is enabled
            continue;
        }
        c->m_StartQueued = false;
        // Set before the call, so being disabled and enabled again inside Start does not queue it
        // a second time.
        c->m_Started = true;
        Call(*c, [](Component& x) { x.Start(); }, "Start");
        MarkLive(*c);
    }
    if (i >= m_StartQueue.size()) {
        m_StartQueue.clear();
    } else {
        // Entries not reached keep their order: with five queued and a limit of three, the last
        // two remain.
        m_StartQueue.erase(m_StartQueue.begin(), m_StartQueue.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Scene::RunSystems(void (SceneSystem::*hook)(Scene&), const char* what) {
    // By index: a hook may add a system.
    for (std::size_t i = 0; i < m_Systems.size(); ++i) {
        try {
            (m_Systems[i].get()->*hook)(*this);
        } catch (const std::exception& e) {
            Log::Error("{} of an engine system failed: {}", what, e.what());
        }
    }
}

void Scene::RunPass(int pass, void (*call)(Component&), const char* what) {
    // References to the vectors, not to their storage: a callback may add components and make them
    // reallocate, so elements are reached by index each time.
    std::vector<Component*>& list = m_PassLists[pass];
    std::vector<std::uint64_t>& live = m_PassLive[pass];
    // Places listed during the pass wait for the next one. A call may set bits (a component
    // enabled or activated): the word is read again after each call, and only places after the
    // one just visited count, as a walk over the whole list would have it.
    const std::size_t count = list.size();
    // Rounded up: 70 places need two words.
    const std::size_t words = (count + 63) / 64;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t ahead = ~std::uint64_t{0};  // the places of this word not visited yet
        while (const std::uint64_t bits = live[w] & ahead) {
            const int b = std::countr_zero(bits);
            const std::size_t i = w * 64 + static_cast<std::size_t>(b);
            // Bits are taken in rising order, so the first one at or past count means only
            // newcomers follow. Their bits stay set for the next pass.
            if (i >= count) break;
            // After place 5, bits 6 to 63 remain. Place 63 is handled apart, since shifting a
            // 64-bit value by 64 is undefined.
            ahead = b == 63 ? 0 : ~std::uint64_t{0} << (b + 1);
            Component* c = list[i];
            if (Runs(c)) {
                Call(*c, call, what);
            } else {
                // Clearing here spares later passes the visit; the component must be marked live
                // again to come back.
                live[w] &= ~(std::uint64_t{1} << b);
            }
        }
    }
}

void Scene::Step(double realSeconds) {
    // The number of physics steps may be zero, and the rest of the frame runs all the same.
    const int physicsSteps = m_Time.BeginFrame(realSeconds);
    RunSystems(&SceneSystem::OnFrameBegin, "OnFrameBegin");

    for (int step = 0; step < physicsSteps; ++step) {
        // Before each physics step, so a component enabled in one step has started before the next
        // FixedUpdate.
        RunStarts();
        m_Time.BeginPhysicsStep();
        RunPass(0, [](Component& x) { x.FixedUpdate(); }, "FixedUpdate");
        m_Routines.RunPhysicsStep();
        RunSystems(&SceneSystem::OnPhysicsStep, "OnPhysicsStep");
        m_Time.EndPhysicsStep();
    }

    RunStarts();
    RunPass(1, [](Component& x) { x.Update(); }, "Update");
    RunSystems(&SceneSystem::OnAfterUpdate, "OnAfterUpdate");
    m_Routines.RunFrame();
    m_Drawn = false;
    // Settled before LateUpdate, so those calls can already tell whether this frame is drawn. Once
    // one system says yes, the rest are not asked.
    for (const auto& system : m_Systems) m_Drawn = m_Drawn || system->DrawsScene();
    RunPass(2, [](Component& x) { x.LateUpdate(); }, "LateUpdate");
    RunSystems(&SceneSystem::OnAfterLateUpdate, "OnAfterLateUpdate");
    RunSystems(&SceneSystem::OnRender, "OnRender");
    // After rendering, so objects destroyed during the frame are still there to draw; what
    // OnFrameEnd destroys waits for the next flush.
    FlushDestroyed();
    RunSystems(&SceneSystem::OnFrameEnd, "OnFrameEnd");
}

void Scene::Destroy(GameObject* object) {
    // A repeated request is dropped here, so an object is queued once.
    if (!object || object->m_DestroyRequested || object->m_Destroying) return;
    object->m_DestroyRequested = true;
    const Transform* parent = object->transform().Parent();
    object->RefreshPendingDestroy(parent && parent->gameObject().m_PendingDestroy);
    // Queued even under a pending parent: it may be moved out of that tree before the flush.
    m_DestroyQueue.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("A transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    // The same component may be queued twice; after the first destruction the second entry reads
    // null and is skipped.
    m_DestroyComponentQueue.emplace_back(component);
}

void Scene::FlushDestroyed() {
    // Destruction callbacks may destroy more; keep flushing until nothing is left.
    // The queues ping-pong with the lists being walked, so both keep their storage.
    if (m_Flushing) return;
    m_Flushing = true;
    while (!m_DestroyQueue.empty() || !m_DestroyComponentQueue.empty()) {
        std::vector<Ref<Component>>& components = m_FlushComponents;
        components.swap(m_DestroyComponentQueue);
        for (auto& ref : components) DestroyImmediate(ref.Get());
        components.clear();
        std::vector<Ref<GameObject>>& objects = m_FlushObjects;
        objects.swap(m_DestroyQueue);
        for (auto& ref : objects) DestroyImmediate(ref.Get());
        objects.clear();
    }
    m_Flushing = false;
    // Compaction shifts places, which a running pass could not bear; Step flushes after its last
    // pass.
    if (m_RegistryHoles > 0) CompactRegistry();
}

// Closes the gaps left by Unregister, keeping the order and updating each component's stored
// places. A list of A, empty, B with bits 1, 0, 1 becomes A, B with bits 1, 1.
void Scene::CompactRegistry() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_Registry.size(); ++i) {
        Component* c = m_Registry[i];
        if (!c) continue;
        c->m_RegistryIndex = out;
        m_Registry[out++] = c;
    }
    m_Registry.resize(out);
    m_RegistryHoles = 0;
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<Component*>& list = m_PassLists[pass];
        std::vector<std::uint64_t>& live = m_PassLive[pass];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            // Read before clearing, because with no gap so far the old and the new place are the
            // same bit.
            const bool wasLive = (live[i >> 6] >> (i & 63)) & 1;
            live[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
            if (!c) continue;
            if (wasLive) live[kept >> 6] |= std::uint64_t{1} << (kept & 63);
            c->m_PassIndex[pass] = kept;
            list[kept++] = c;
        }
        list.resize(kept);
        // Keeps the word count that Register expects when it adds a word at each multiple of 64.
        live.resize((kept + 63) / 64);
    }
}

void Scene::DestroyImmediate(Component* component) {
    if (!component || component->m_Destroying) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("A transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    GameObject& owner = component->gameObject();
    // The object's own destruction takes its components along; erasing one here would shift the
    // list it is walking.
    if (owner.m_Destroying) return;
    Deactivate(*component);
    component->m_Destroying = true;
    // OnDestroy goes only to components that had Awake.
    if (component->m_Awoken) Call(*component, [](Component& x) { x.OnDestroy(); }, "OnDestroy");
    // Again after Deactivate, since OnDestroy may have started new routines.
    m_Routines.StopAll(component);
    Unregister(*component);
    auto& list = owner.m_Components;
    // Searched only now, because the callbacks may have changed the list. Erasing frees the
    // component, so the pointer is dead afterwards.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
    if (it != list.end()) list.erase(it);
}

namespace {
// A parent is listed before its children; the freeing loop depends on this order.
void CollectTree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().Children()) CollectTree(child->gameObject(), out);
}
}  // namespace

void Scene::DestroyImmediate(GameObject* object) {
    if (!object || object->m_Destroying) return;
    // The tree is kept on the scene's stack: callbacks below may destroy more (nested calls stack
    // above it and pop back), so it is read by index.
    std::vector<GameObject*>& stack = m_DestroyStack;
    const std::size_t base = stack.size();
    CollectTree(*object, stack);
    std::size_t end = stack.size();
    for (std::size_t k = base; k < end; ++k) stack[k]->m_PendingDestroy = true;
    // OnDisable over the whole tree first, then OnDestroy, then the memory.
    const std::uint64_t reparents = m_Reparents;
    for (std::size_t k = base; k < end; ++k) {
        GameObject* go = stack[k];
        for (std::size_t i = 1; i < go->m_Components.size(); ++i) {
            Component& c = *go->m_Components[i];
            if (!c.m_Destroying) Deactivate(c);
        }
    }
    // OnDisable moved objects: what left the tree lives on, what came into it goes with it.
    if (m_Reparents != reparents) end = RecollectTree(*object, base, end);
    // The whole tree is marked before the first OnDestroy, so a callback that destroys a member of
    // it returns early.
    for (std::size_t k = base; k < end; ++k) stack[k]->m_Destroying = true;
    for (std::size_t k = base; k < end; ++k) {
        GameObject* go = stack[k];
        for (std::size_t i = 1; i < go->m_Components.size(); ++i) {
            Component& c = *go->m_Components[i];
            if (c.m_Destroying) continue;
            c.m_Destroying = true;
            if (c.m_Awoken) Call(c, [](Component& x) { x.OnDestroy(); }, "OnDestroy");
            m_Routines.StopAll(&c);
        }
    }
    // Detach the root of the tree from its parent or from the roots.
    Transform& t = object->transform();
    if (t.m_Parent) {
        auto& siblings = t.m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.m_Parent = nullptr;
    } else {
        RemoveRoot(t);
    }
    // Backwards, so children are freed before their parents.
    for (std::size_t k = end; k-- > base;) {
        GameObject* go = stack[k];
        for (std::size_t i = 1; i < go->m_Components.size(); ++i) Unregister(*go->m_Components[i]);
        // Read on each round, as an earlier removal may have moved this object to another place.
        const std::size_t index = go->m_SceneIndex;
        std::unique_ptr<GameObject> owned = std::move(m_Objects[index]);
        if (index + 1 != m_Objects.size()) {
            // The last object fills the gap: removing place 1 of five moves the one at 4 to 1, so
            // no other index changes.
            m_Objects[index] = std::move(m_Objects.back());
            m_Objects[index]->m_SceneIndex = index;
        }
        m_Objects.pop_back();
        // Freed only after the object has left m_Objects, so its destructor runs with the list
        // already consistent.
        owned.reset();
    }
    stack.resize(base);
    if (m_TearingDown && m_RegistryHoles > 0) CompactRegistry();
}

std::size_t Scene::RecollectTree(GameObject& object, std::size_t base, std::size_t end) {
    std::vector<GameObject*>& stack = m_DestroyStack;
    for (;;) {
        // A copy of the old members, needed to find those that left, since the stack is about to
        // be rebuilt.
        std::vector<GameObject*> before(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.begin() + static_cast<std::ptrdiff_t>(end));
        stack.resize(base);
        CollectTree(object, stack);
        end = stack.size();
        // Noted before the callbacks; the loop ends with the first round in which no object was
        // moved.
        const std::uint64_t reparents = m_Reparents;
        for (GameObject* go : before) {
            if (go->transform().IsChildOf(object.transform())) continue;
            // Out of the tree: enabled again where it is now, unless it is pending there too.
            if (go->m_PendingDestroy || !go->m_Built || !go->m_ActiveInHierarchy) continue;
            for (std::size_t i = 1; i < go->m_Components.size(); ++i) {
                Component& c = *go->m_Components[i];
                if (!c.m_Destroying) Activate(c);
            }
        }
        // Newcomers are disabled with the rest; these callbacks may move objects again.
        for (std::size_t k = base; k < end; ++k) {
            GameObject* go = stack[k];
            go->m_PendingDestroy = true;
            for (std::size_t i = 1; i < go->m_Components.size(); ++i) {
                Component& c = *go->m_Components[i];
                // Members disabled earlier no longer have the flag, so only newcomers get
                // OnDisable here.
                if (!c.m_Destroying && c.m_EnableCalled) Deactivate(c);
            }
        }
        if (m_Reparents == reparents) return end;
    }
}

void Scene::WatchMovesOf(std::uint32_t typeId) const {
    if (std::find(m_WatchedTypes.begin(), m_WatchedTypes.end(), typeId) == m_WatchedTypes.end()) {
        m_WatchedTypes.push_back(typeId);
        // Moves of this type were not counted until now, so the serial is raised once to make
        // results kept under the old value count as outdated.
        ++const_cast<Scene*>(this)->m_HierarchySerial;
    }
}

bool Scene::HoldsWatched(const Transform& t) const {
    for (const auto& c : t.gameObject().m_Components) {
        if (IsWatched(c->m_TypeId)) return true;
    }
    for (const Transform* child : t.Children()) {
        if (HoldsWatched(*child)) return true;
    }
    return false;
}

void Scene::SubtreeMoved(const Transform& t) {
    // With no watched types the subtree is not searched, which keeps ordinary moves cheap.
    if (!m_WatchedTypes.empty() && HoldsWatched(t)) ++m_HierarchySerial;
}

void Scene::RemoveRoot(Transform& t) {
    SubtreeMoved(t);
    m_Roots.erase(std::remove(m_Roots.begin(), m_Roots.end(), &t), m_Roots.end());
}

void Scene::AddRoot(Transform& t, int index) {
    SubtreeMoved(t);
    // A negative index, or one at or past the end, appends.
    if (index < 0 || index >= static_cast<int>(m_Roots.size())) m_Roots.push_back(&t);
    else m_Roots.insert(m_Roots.begin() + index, &t);
}

GameObject* Scene::Find(std::string_view path) const {
    const auto slash = path.find('/');
    // For "A/B/C" this is "A", and the root's own Find gets "B/C"; without a slash it is the whole
    // path.
    const std::string_view first = path.substr(0, slash);
    for (Transform* root : m_Roots) {
        GameObject& go = root->gameObject();
        if (go.Name() != first || !go.ActiveInHierarchy() || go.m_Destroying) continue;
        if (slash == std::string_view::npos) return &go;
        Transform* found = root->Find(path.substr(slash + 1));
        // If the rest is not found under this root, the search goes on, as another root may have
        // the same name.
        if (found && found->gameObject().ActiveInHierarchy()) return &found->gameObject();
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    // Storage order, which changes when a removal moves the last object, so among several matches
    // the result need not be the oldest.
    for (const auto& object : m_Objects) {
        if (object->m_Tag == tag && object->m_ActiveInHierarchy && !object->m_Destroying) return object.get();
    }
    return nullptr;
}

}  // namespace Engine
