#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class RectTransform;
}
namespace Lodgecraft {
class CameraFraming;
}

namespace Lodgecraft::App {

// Tells the hotel's camera framing how much of the screen the window's interface covers at the top
// (the money counter) and at the bottom (the advertising banner, while it shows), so that a player
// by the far or the near wall is kept clear of them instead of under them. Follows the screen's
// size (the canvas scales the counter with it, the banner has its own scale).
class FramingAroundHud final : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> counter;  // editor-set
    Engine::Ref<CameraFraming> framing;          // editor-set

    void Update() override;
};

}  // namespace Lodgecraft::App
