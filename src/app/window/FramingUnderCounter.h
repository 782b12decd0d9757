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

// Tells the hotel's camera framing how much of the screen's top the money counter covers, so that
// a player by the far wall is kept below the counter instead of under it. Follows the screen's
// size (the canvas scales the counter with it).
class FramingUnderCounter final : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> counter;  // editor-set
    Engine::Ref<CameraFraming> framing;          // editor-set

    void Update() override;
};

}  // namespace Lodgecraft::App
