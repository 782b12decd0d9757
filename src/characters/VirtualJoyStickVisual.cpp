/*
 * Draws the joystick as two images, one at the record's base and one at its knob point. They show
 * only while the pointer drags, so steering by keys or stick leaves them hidden.
 */
#include "characters/VirtualJoyStickVisual.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void VirtualJoyStickVisual::Awake() {
    m_Canvas = GetComponentInParent<Engine::Canvas>(true);
    if (!m_Canvas) {
        Engine::Log::Error("VirtualJoyStickVisual on '{}' is not under a canvas: put it inside the interface canvas",
                           gameObject().Name());
    }
    AnchorImages();
}

// Again before the first frame: images created after this component get their rectangles then.
void VirtualJoyStickVisual::Start() { AnchorImages(); }

void VirtualJoyStickVisual::AnchorImages() {
    // Anchored at the canvas's lower-left corner, an anchored position is a distance from it.
    for (Engine::Image* image : {mouseDownImage.Get(), mouseCurrImage.Get()}) {
        if (!image) continue;
        if (auto* rect = image->GetRectTransform()) rect->SetAnchors({0, 0}, {0, 0});
    }
}

void VirtualJoyStickVisual::Update() {
    const bool show = data && data->PointerDragging();
    // Without a canvas the factor is 1, so screen pixels are used directly.
    const float scale = m_Canvas ? m_Canvas->ScaleFactor() : 1.0f;
    const auto place = [&](Engine::Image* image, glm::vec2 screen) {
        if (!image) return;
        image->SetEnabled(show);
        // A hidden image keeps its last position and is placed again once shown.
        if (!show) return;
        // Screen pixels become canvas units: at a scale of 2, the point (400, 200) is placed at
        // (200, 100).
        if (auto* rect = image->GetRectTransform()) rect->SetAnchoredPosition(scale > 0 ? screen / scale : screen);
    };
    place(mouseDownImage.Get(), data ? data->MouseDown() : glm::vec2(0));
    place(mouseCurrImage.Get(), data ? data->ClampedCurrentMouse() : glm::vec2(0));
}
