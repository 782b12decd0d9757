#pragma once
#include "platform/core/Component.h"

namespace Engine {

// Overrides how a layout group sizes this element: its preferred size, or leave it out entirely.
class LayoutElement final : public Component {
public:
    bool WantsFrameCalls() const override { return false; }

    bool IgnoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool ignore) { m_IgnoreLayout = ignore; }
    // Negative: not set (the element's own or computed size is used).
    float PreferredWidth() const { return m_PreferredWidth; }
    void SetPreferredWidth(float width) { m_PreferredWidth = width; }
    float PreferredHeight() const { return m_PreferredHeight; }
    void SetPreferredHeight(float height) { m_PreferredHeight = height; }

private:
    bool m_IgnoreLayout = false;
    float m_PreferredWidth = -1;
    float m_PreferredHeight = -1;
};

}  // namespace Engine
