#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace Engine {
namespace {

// Calls visit(group) for every enabled group from the object up, stopping after the object whose
// group ignores its parents.
template <class Visit>
void ForEachGroup(const GameObject& object, Visit&& visit) {
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        bool stop = false;
        for (const auto& component : t->gameObject().Components()) {
            // The class is final: its id says it all, cheaper than a cast on every hit test.
            if (component->TypeId() != TypeIdOf<CanvasGroup>()) continue;
            const auto* g = static_cast<const CanvasGroup*>(component.get());
            if (!g->Enabled() || g->IsDestroying()) continue;
            visit(*g);
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) { m_Alpha = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f); }

float CanvasGroup::AlphaFor(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.Alpha(); });
    return alpha;
}

bool CanvasGroup::InteractableFor(const GameObject& object) {
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { interactable = interactable && g.Interactable(); });
    return interactable;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { blocks = blocks && g.BlocksRaycasts(); });
    return blocks;
}

}  // namespace Engine
