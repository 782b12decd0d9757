/*
 * At each update, writes the share of the screen height from the counter's lower edge to the top
 * into the camera rig, or 0 when the counter is hidden or the screen height is unknown.
 */
#include "app/window/FramingUnderCounter.h"

#include <algorithm>

#include "camera_flow/CameraFraming.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Lodgecraft::App {

void FramingUnderCounter::Update() {
    CameraFraming* f = framing.Get();
    const Engine::RectTransform* rect = counter.Get();
    if (!f) return;
    const Engine::Camera* cam = f->screen.Get();
    const float height = cam ? static_cast<float>(cam->ScreenSize().y) : 0.0f;
    float covered = 0;
    if (rect && rect->gameObject().ActiveInHierarchy() && height > 0) {
        covered = std::clamp(1.0f - rect->ScreenRect().min.y / height, 0.0f, 1.0f);
    }
    f->rig.topCovered = covered;
}

}  // namespace Lodgecraft::App
