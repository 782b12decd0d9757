#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/RectOffset.h"
#include "platform/ui/TextAnchor.h"

namespace Engine {

class RectTransform;

// Places its active children in a row or a column inside its rectangle, after the padding, with
// `spacing` between them; children with a LayoutElement that ignores layout are left alone.
// Children get anchors and pivot-adjusted positions from the group's top-left corner. Along an axis
// whose child size it controls, a child gets its preferred size (LayoutElement, a nested group's
// content, or else its current size), and with force-expand the leftover space too (along the row
// or column: shared equally; across it: the full inner size). Along an axis it does not control, a
// child keeps its size and force-expand only spreads the positions. The row or column is aligned by
// childAlignment when it is shorter than the inner size.
// The outermost layout component of a tree rebuilds it in its LateUpdate, so layouts are current
// before drawing; LayoutRebuilder::ForceRebuildLayoutImmediate does it at once.
class LayoutGroup : public Component {
public:
    void LateUpdate() override;

    RectOffset Padding() const { return m_Padding; }
    void SetPadding(RectOffset padding) { m_Padding = padding; }
    float Spacing() const { return m_Spacing; }
    void SetSpacing(float spacing) { m_Spacing = spacing; }
    TextAnchor ChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor alignment) { m_ChildAlignment = alignment; }
    bool ChildControlWidth() const { return m_ChildControl[0]; }
    void SetChildControlWidth(bool control) { m_ChildControl[0] = control; }
    bool ChildControlHeight() const { return m_ChildControl[1]; }
    void SetChildControlHeight(bool control) { m_ChildControl[1] = control; }
    bool ChildForceExpandWidth() const { return m_ChildForceExpand[0]; }
    void SetChildForceExpandWidth(bool expand) { m_ChildForceExpand[0] = expand; }
    bool ChildForceExpandHeight() const { return m_ChildForceExpand[1]; }
    void SetChildForceExpandHeight(bool expand) { m_ChildForceExpand[1] = expand; }

    // 0: a row (horizontal), 1: a column (vertical).
    int MainAxis() const { return m_MainAxis; }
    // The size its children need: padding, plus the children along the main axis with spacing, and
    // the largest child across it.
    glm::vec2 PreferredSize() const;
    // Places the children now (their own layouts are the rebuilder's job).
    void SetLayout();
    std::vector<RectTransform*> LayoutChildren() const;

protected:
    explicit LayoutGroup(int mainAxis) : m_MainAxis(mainAxis) {}

private:
    float ChildSize(RectTransform& child, int axis) const;

    int m_MainAxis;
    RectOffset m_Padding;
    float m_Spacing = 0;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    bool m_ChildControl[2] = {false, false};
    bool m_ChildForceExpand[2] = {false, false};
};

}  // namespace Engine
