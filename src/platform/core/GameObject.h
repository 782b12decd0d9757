#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeId.h"

namespace Engine {

class Scene;

// A node of the scene: a name, a tag, a layer, an active flag, a transform and components.
// Owned by its scene; made with Scene::CreateGameObject or Scene::Instantiate.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return m_Tag == tag; }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer) {
        if (m_Layer == layer) return;
        m_Layer = layer;
        s_LayerChanges.fetch_add(1, std::memory_order_relaxed);
    }
    // Moves on with every change of any object's layer (the physics world's pose cache checks
    // layers again only then).
    static std::uint64_t LayerChanges() { return s_LayerChanges.load(std::memory_order_relaxed); }

    Transform& transform() const { return *m_Transform; }
    Scene& scene() const { return *m_Scene; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    // Runs Awake/OnEnable or OnDisable on the subtree whose effective state changes.
    void SetActive(bool active);
    // True once Destroy was called on it or an ancestor (destruction is at the end of the frame).
    bool IsPendingDestroy() const { return m_PendingDestroy; }

    // Adds a component. Inside a build scope (prefab instantiation) its Awake waits for the scope
    // to close, so that fields set after this call are seen by Awake.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *made;
        ref.m_TypeId = TypeIdOf<T>();
        ref.m_Passes = Component::FramePassesOf<T>();
        ref.m_CollisionCalls = Component::CollisionCallsOf<T>();
        Attach(std::move(made));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_Components) {
            if (c->m_Destroying) continue;
            if (auto* t = ComponentAs<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_Components) {
            if (c->m_Destroying) continue;
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth first, this object included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : m_Transform->Children()) {
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        GetComponents(out);
        for (Transform* child : m_Transform->Children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then up the parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* go = this; go; go = go->m_Transform->Parent() ? &go->m_Transform->Parent()->gameObject() : nullptr) {
            if (!includeInactive && !go->m_ActiveInHierarchy) continue;
            if (auto* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);
    // Pending when Destroy was called on it or it lies under a pending object; again after every
    // move, down its subtree.
    void RefreshPendingDestroy(bool parentPending);

    Scene* m_Scene;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    static inline std::atomic<std::uint64_t> s_LayerChanges{0};
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_PendingDestroy = false;
    bool m_DestroyRequested = false;  // Destroy was called on this object itself
    bool m_Destroying = false;
    bool m_Built = false;  // its build scope has closed: components awake on attach
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    std::size_t m_SceneIndex = 0;
};

template <class T>
T* Component::GetComponent() const {
    return m_GameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_GameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_GameObject->GetComponentInParent<T>(includeInactive);
}

}  // namespace Engine
