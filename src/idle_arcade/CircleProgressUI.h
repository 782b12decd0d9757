#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class Image;
}
namespace Quillon {
class CanvasGroupVisibility;
}

namespace Lodgecraft {

// The radial progress circle of a timed action (taking a group, entering a room, cleaning). The
// caller shows it through canvasGroupVisibility when the action starts, drives the fill from 0 to 1
// every frame, and hides it when the action completes or is broken off.
class CircleProgressUI : public Engine::Component {
public:
    Engine::Ref<Engine::Image> core;  // editor-set: the radially filled image
    // The fading visibility controller on this object; found at creation.
    Engine::Ref<Quillon::CanvasGroupVisibility> canvasGroupVisibility;

    void SetCoreImageFillAmount(float amount);

    void Awake() override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Lodgecraft
