#include "upgrades/FitToParent.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

float FitToParent::ScaleFor(glm::vec2 parentSize) const {
    if (!(designSize.x > 0) || !(designSize.y > 0) || !(parentSize.x > 0) || !(parentSize.y > 0)) return 1.0f;
    const float s = std::min(parentSize.x * margin.x / designSize.x, parentSize.y * margin.y / designSize.y);
    return std::clamp(s, 0.05f, maxScale);
}

void FitToParent::Fit() {
    Engine::RectTransform* rect = target.Get();
    Engine::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent) return;
    const float s = ScaleFor(parent->Size());
    if (s == m_Applied) return;
    m_Applied = s;
    rect->transform().SetLocalScale({s, s, 1});
}
