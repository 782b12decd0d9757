/*
 * Derives a uniform scale and a vertical shift for the target from its parent's size, and writes
 * each only when it differs from the last one applied.
 */
#include "upgrades/FitToParent.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

float FitToParent::ScaleFor(glm::vec2 parentSize) const {
    if (!(designSize.x > 0) || !(designSize.y > 0) || !(parentSize.x > 0) || !(parentSize.y > 0)) return 1.0f;
    // Negative shares count as 0 and at least a tenth stays free: {0.2, 0.1} leaves 0.7.
    const float free = std::clamp(1.0f - std::max(keptFree.x, 0.0f) - std::max(keptFree.y, 0.0f), 0.1f, 1.0f);
    const float s = std::min(parentSize.x * margin.x / designSize.x, parentSize.y * free * margin.y / designSize.y);
    return std::clamp(s, 0.05f, maxScale);
}

void FitToParent::Fit() {
    Engine::RectTransform* rect = target.Get();
    Engine::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent) return;
    const glm::vec2 size = parent->Size();
    const float s = ScaleFor(size);
    if (s != m_Applied) {
        m_Applied = s;
        rect->transform().SetLocalScale({s, s, 1});
    }
    // The middle of the band left free, from the parent's middle.
    const float shift = size.y > 0 ? size.y * 0.5f * (std::max(keptFree.y, 0.0f) - std::max(keptFree.x, 0.0f)) : 0.0f;
    // Height 1000 with keptFree {0.2, 0.1} gives 500 * (0.1 - 0.2) = -50. A first shift of 0
    // equals the initial field, so the authored y stays.
    if (shift != m_AppliedShift) {
        m_AppliedShift = shift;
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, shift});
    }
}
