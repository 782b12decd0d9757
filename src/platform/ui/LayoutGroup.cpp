/*
 * Measures and places the children of a row or column with one piece of code, indexing vectors by
 * axis: 0 is x, 1 is y. LateUpdate starts a rebuild only from the outermost layout component, and
 * the rebuilder then calls SetLayout on each group from the top down. PreferredSize and SetLayout
 * share LayoutChildren and ChildSize, so a group's reported size matches what it later places.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

float PaddingAlong(const RectOffset& p, int axis) { return axis == 0 ? p.Horizontal() : p.Vertical(); }
float PaddingStart(const RectOffset& p, int axis) { return axis == 0 ? p.left : p.top; }

// Children are placed from the top-left corner: the alignment as a fraction from that corner.
float AlignmentFromStart(TextAnchor anchor, int axis) {
    const glm::vec2 f = AnchorFraction(anchor);
    // The fraction's y runs upwards but placement runs downwards, so y is flipped: 1 becomes 0,
    // the top edge.
    return axis == 0 ? f.x : 1.0f - f.y;
}

}  // namespace

void LayoutGroup::LateUpdate() {
    if (LayoutRebuilder::HasLayoutAbove(gameObject())) return;
    if (auto* rect = GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().Children()) {
        GameObject& go = child->gameObject();
        if (!go.ActiveInHierarchy() || go.IsPendingDestroy()) continue;
        auto* rect = go.GetComponent<RectTransform>();
        if (!rect) continue;
        const auto* element = go.GetComponent<LayoutElement>();
        // A disabled LayoutElement cannot exclude its child.
        if (element && element->Enabled() && element->IgnoreLayout()) continue;
        out.push_back(rect);
    }
    return out;
}

float LayoutGroup::ChildSize(RectTransform& child, int axis) const {
    // For a nested group this recurses through its own PreferredSize, so content sizes come up
    // from the leaves.
    return m_ChildControl[axis] ? LayoutRebuilder::PreferredSize(child)[axis] : child.Size()[axis];
}

glm::vec2 LayoutGroup::PreferredSize() const {
    const std::vector<RectTransform*> children = LayoutChildren();
    const int main = m_MainAxis;
    const int cross = 1 - main;
    float along = 0;
    float across = 0;
    for (RectTransform* child : children) {
        along += ChildSize(*child, main);
        across = std::max(across, ChildSize(*child, cross));
    }
    // The empty check matters: size() is unsigned, so size() - 1 would wrap to a huge count of
    // gaps.
    if (!children.empty()) along += m_Spacing * static_cast<float>(children.size() - 1);
    glm::vec2 size;
    size[main] = PaddingAlong(m_Padding, main) + along;
    size[cross] = PaddingAlong(m_Padding, cross) + across;
    return size;
}

void LayoutGroup::SetLayout() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    const int main = m_MainAxis;
    const int cross = 1 - main;
    const glm::vec2 inner = own->Size() - glm::vec2(m_Padding.Horizontal(), m_Padding.Vertical());
    const auto n = static_cast<float>(children.size());

    std::vector<glm::vec2> sizes;
    sizes.reserve(children.size());
    float along = m_Spacing * (n - 1);
    for (RectTransform* child : children) {
        sizes.emplace_back(ChildSize(*child, 0), ChildSize(*child, 1));
        along += sizes.back()[main];
    }
    // Force-expand shares the leftover space along the row or column equally among the slots.
    const float extra = (m_ChildForceExpand[main] && inner[main] > along) ? (inner[main] - along) / n : 0.0f;
    // Two children of 30 with spacing 10 take 70 of an inner 100. With force-expand each slot
    // gains 15 and nothing is left to align; without it, a centred row starts 15 in. When the
    // children are too long the difference is negative, and a centred row overflows both ends
    // equally.
    const float slotsLength = along + extra * n;
    float cursor = PaddingStart(m_Padding, main) + (inner[main] - slotsLength) * AlignmentFromStart(m_ChildAlignment, main);

    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        glm::vec2 size = sizes[i];
        const float slot = size[main] + extra;
        float inSlot = 0;
        // A controlled child fills its slot; any other keeps its size and is aligned within the
        // slot.
        if (m_ChildControl[main]) size[main] = slot;
        else inSlot = (slot - size[main]) * AlignmentFromStart(m_ChildAlignment, main);
        if (m_ChildControl[cross] && m_ChildForceExpand[cross]) size[cross] = inner[cross];

        glm::vec2 fromTopLeft;
        fromTopLeft[main] = cursor + inSlot;
        fromTopLeft[cross] = PaddingStart(m_Padding, cross) + (inner[cross] - size[cross]) * AlignmentFromStart(m_ChildAlignment, cross);

        const glm::vec2 pivot = child.Pivot();
        // Both anchors meet at the parent's top-left corner, so nothing stretches and the size
        // delta is the whole size.
        child.SetAnchors(glm::vec2(0, 1), glm::vec2(0, 1));
        child.SetSizeDelta(size);
        // Anchored positions refer to the pivot with y up, so the top-left offset is moved to the
        // pivot and y negated. A 40 by 20 child with a centred pivot, 10 from the left and 5 from
        // the top, gets (30, -15).
        child.SetAnchoredPosition(glm::vec2(fromTopLeft.x + pivot.x * size.x, -(fromTopLeft.y + (1 - pivot.y) * size.y)));
        cursor += slot + m_Spacing;
    }
}

}  // namespace Engine
