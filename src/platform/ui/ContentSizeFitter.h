#pragma once
#include "platform/core/Component.h"

namespace Engine {

enum class FitMode {
    Unconstrained,  // the size is left alone
    PreferredSize,  // the size becomes the preferred size (a layout group's content, a LayoutElement's)
};

// Sizes its own element to its content along the chosen axes (keeping the anchors), e.g. a list
// item that grows with its rows. Rebuilt with the layouts (see LayoutGroup).
class ContentSizeFitter final : public Component {
public:
    void LateUpdate() override;

    FitMode HorizontalFit() const { return m_Fit[0]; }
    void SetHorizontalFit(FitMode fit) { m_Fit[0] = fit; }
    FitMode VerticalFit() const { return m_Fit[1]; }
    void SetVerticalFit(FitMode fit) { m_Fit[1] = fit; }

    void SetLayout();

private:
    FitMode m_Fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace Engine
