/*
 * Builds a scene node around its Transform and keeps its components and subtree in step with its
 * active and pending-destroy state. Attach takes ownership of a component and registers it, then
 * activates it at once or leaves that to an open build scope. Active changes reach the object's
 * own components first and its children afterwards. A refresh that finds the effective state
 * unchanged stops there, leaving the subtree unwalked.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"

namespace Engine {

GameObject::GameObject(Scene& scene, std::string name) : m_Scene(&scene), m_Name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->m_GameObject = this;
    transform->m_TypeId = TypeIdOf<Transform>();
    // The Transform bypasses Attach: it is in no frame pass and counts as awoken and started from
    // the outset.
    transform->m_Passes = 0;
    transform->m_Awoken = true;
    transform->m_Started = true;
    m_Transform = transform.get();
    m_Components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_GameObject = this;
    m_Components.push_back(std::move(component));
    m_Scene->Register(c);
    m_Transform->NoteBelowChanged();
    if (m_Scene->m_BuildDepth > 0) {
        if (m_Built) m_Scene->m_PendingBuild.emplace_back(this);  // awakes when the scope closes
        return;
    }
    // Storage is reserved even on an inactive object, and before Activate can run any callback.
    if (m_Built && !m_Destroying) m_Scene->Reserve(c);
    if (m_Built && m_ActiveInHierarchy && !m_Destroying) m_Scene->Activate(c);
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    const Transform* parent = m_Transform->Parent();
    // A root counts as having an active parent. Under an inactive parent the effective state stays
    // false, so no callbacks run.
    RefreshActiveInHierarchy(parent ? parent->gameObject().m_ActiveInHierarchy : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && m_ActiveSelf;
    if (now == m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = now;
    ++m_Scene->m_Activity;
    // The loop starts at 1 because the constructor put the Transform at index 0.
    if (m_Built && !m_Destroying) {
        // Components added during a callback are handled by Attach, so iterate by index.
        for (std::size_t i = 1; i < m_Components.size(); ++i) {
            Component& c = *m_Components[i];
            if (c.m_Destroying) continue;
            if (now) m_Scene->Activate(c);
            else m_Scene->Deactivate(c);
            if (m_ActiveInHierarchy != now) return;  // a callback switched it back: that call finished the work
        }
    }
    // Callbacks may reparent children: walk a copy, kept on the scene's stack (indexes, since the
    // deeper calls grow it).
    std::vector<Transform*>& stack = m_Scene->m_ActivationStack;
    const std::size_t base = stack.size();
    const auto& children = m_Transform->Children();
    stack.insert(stack.end(), children.begin(), children.end());
    const std::size_t end = stack.size();
    // With base 3 and two children, this call owns slots 3 and 4; deeper calls append from 5 and
    // shrink the stack back to 5.
    for (std::size_t i = base; i < end; ++i) stack[i]->gameObject().RefreshActiveInHierarchy(m_ActiveInHierarchy);
    stack.resize(base);
}

void GameObject::RefreshPendingDestroy(bool parentPending) {
    const bool now = m_DestroyRequested || parentPending;
    if (now == m_PendingDestroy) return;
    m_PendingDestroy = now;
    ++m_Scene->m_Activity;
    for (Transform* child : m_Transform->Children()) child->gameObject().RefreshPendingDestroy(now);
}

}  // namespace Engine
