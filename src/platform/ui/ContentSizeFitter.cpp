/*
 * Rebuilds the layout from this element in late update unless a layout lies above it; SetLayout()
 * applies the preferred size.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

void ContentSizeFitter::LateUpdate() {
    if (LayoutRebuilder::HasLayoutAbove(gameObject())) return;
    if (auto* rect = GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void ContentSizeFitter::SetLayout() {
    auto* rect = GetComponent<RectTransform>();
    if (!rect) return;
    // Both axes are measured before either is set, so a new width does not alter the height
    // applied in this call.
    const glm::vec2 preferred = LayoutRebuilder::PreferredSize(*rect);
    if (m_Fit[0] == FitMode::PreferredSize) rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
    if (m_Fit[1] == FitMode::PreferredSize) rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
}

}  // namespace Engine
