#pragma once
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class RectTransform;
}

// Scales `target` (a window laid out for `designSize` canvas units) so that it fits its parent's
// rectangle with a margin, as large as fits: the same layout then reads on a phone held upright
// and on a wide screen. `keptFree` keeps shares of the parent's height free at the top and the
// bottom (where the window's money counter and banner are); the target, centred, fits between
// them. Looks once a frame; sets the scale and the place only when they change.
class FitToParent : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> target;
    glm::vec2 designSize{1, 1};
    glm::vec2 margin{0.94f, 0.9f};  // the share of the parent's width and height it may take
    float maxScale = 2.5f;
    glm::vec2 keptFree{0, 0};  // shares of the parent's height: x at the top, y at the bottom

    void Awake() override { Fit(); }
    void Update() override { Fit(); }
    // The scale for a parent of `parentSize` canvas units.
    float ScaleFor(glm::vec2 parentSize) const;
    void Fit();

private:
    float m_Applied = 0;
    float m_AppliedShift = 0;
};
