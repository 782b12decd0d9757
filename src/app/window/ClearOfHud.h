#pragma once
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class RectTransform;
}
namespace Lodgecraft {
class CameraFraming;
}
class FitToParent;

namespace Lodgecraft::App {

// Keeps what matters clear of the window's interface: tells the hotel's camera framing, and the
// upgrade menu's fit, how much of the screen's height the money counter covers at the top and the
// advertising banner (while it shows) at the bottom. A player by the far or the near wall is then
// kept clear of them, and the open menu fits between them. Follows the screen's size (the canvas
// scales the counter with it, the banner has its own scale).
class ClearOfHud final : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> counter;  // editor-set
    Engine::Ref<CameraFraming> framing;          // editor-set, may be unset
    Engine::Ref<FitToParent> menuFit;            // editor-set, may be unset

    void Update() override;
    // Shares of the screen's height covered at the top and at the bottom (for `screen` pixels).
    glm::vec2 Covered(glm::vec2 screen) const;
};

}  // namespace Lodgecraft::App
