#pragma once
#include <memory>

#include "characters/VirtualJoyStickSharedData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace Engine {
class Canvas;
}

// Draws the floating joystick on the interface canvas: the base where the finger went down and
// the knob where it is (held within DragSize), both shown exactly while the pointer drags. Steering
// by keys or stick has no finger on the screen, so nothing is drawn for it.
class VirtualJoyStickVisual final : public Engine::Component {
public:
    std::shared_ptr<VirtualJoyStickSharedData> data;  // editor-set
    Engine::Ref<Engine::Image> mouseDownImage;   // editor-set: the base
    Engine::Ref<Engine::Image> mouseCurrImage;   // editor-set: the knob

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void AnchorImages();
    Engine::Ref<Engine::Canvas> m_Canvas;
};
