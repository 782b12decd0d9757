#include "platform/render/VisibleWith.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderComponent.h"

namespace Engine {

void VisibleWith::ReserveStorage() {
    // The lists are made with the object: the first hiding (a room bought, hours in) makes none.
    gameObject().GetComponentsInChildren(m_Scratch, true);
    const std::size_t room = m_Scratch.size() + arrivalsRoom;
    m_Scratch.clear();
    m_Scratch.reserve(room);
    m_Below.reserve(room);
    m_Hidden.reserve(room);
}

void VisibleWith::LateUpdate() {
    const GameObject* t = target.Get();
    const bool shown = !t || t->ActiveInHierarchy() != whileTargetInactive;
    if (shown) {
        ShowAgain();
        return;
    }
    // Hidden and nothing came or moved below since the last hidden frame: what is hidden stays
    // so (nothing else sets the flag of what this hides), and an idle stand-in costs nothing.
    const std::uint64_t below = transform().BelowChanges();
    if (m_Hiding && below == m_BelowWalked) return;
    m_Hiding = true;
    // A renderer that left (an item handed on while hidden) is no longer ours to hide.
    std::erase_if(m_Hidden, [this](const Ref<RenderComponent>& r) {
        RenderComponent* rc = r.Get();
        if (!rc) return true;
        if (rc->transform().IsChildOf(transform())) return false;
        rc->visible = true;
        return true;
    });
    // Looked at every hidden frame: items may arrive below this object meanwhile. The walk is
    // redone only when components came or objects moved below this one since the last one.
    if (below != m_BelowWalked) {
        m_BelowWalked = below;
        m_Scratch.clear();
        gameObject().GetComponentsInChildren(m_Scratch, true);
        m_Below.clear();
        for (RenderComponent* rc : m_Scratch) m_Below.emplace_back(rc);
    }
    for (const Ref<RenderComponent>& ref : m_Below) {
        RenderComponent* rc = ref.Get();
        if (!rc || !rc->visible) continue;
        rc->visible = false;
        m_Hidden.emplace_back(rc);
    }
}

void VisibleWith::OnDisable() { ShowAgain(); }

void VisibleWith::ShowAgain() {
    for (const Ref<RenderComponent>& r : m_Hidden) {
        if (RenderComponent* rc = r.Get()) rc->visible = true;
    }
    m_Hidden.clear();
    m_Hiding = false;
}

}  // namespace Engine
