/*
 * Turns the on-screen rectangles of the counter and the banner into fractions of the screen height
 * for the camera rig. Both fractions start from zero at each update, so an element that hides
 * gives its strip back.
 */
#include "app/window/FramingAroundHud.h"

#include <algorithm>

#include "app/window/WindowOverlays.h"
#include "camera_flow/CameraFraming.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/AdvertisingRuntime.h"
#include "platform/ui/RectTransform.h"

namespace Lodgecraft::App {

void FramingAroundHud::Update() {
    CameraFraming* f = framing.Get();
    if (!f) return;
    const Engine::Camera* cam = f->screen.Get();
    const glm::vec2 size = cam ? glm::vec2(cam->ScreenSize()) : glm::vec2(0);
    float top = 0, bottom = 0;
    if (size.y > 0) {
        const Engine::RectTransform* rect = counter.Get();
        // Screen y grows upwards: a counter whose lower edge is at 1800 of 1920 covers 1 - 0.9375
        // = 0.0625 of the height.
        if (rect && rect->gameObject().ActiveInHierarchy()) top = 1.0f - rect->ScreenRect().min.y / size.y;
        const Engine::AdvertisingRuntime* ads = scene().GetSystem<Engine::AdvertisingRuntime>();
        if (ads && ads->Banner().visible) {
            const Engine::Rect banner = ads->Banner().ScreenRect(size, WindowOverlays::PixelsPerUnit(size));
            if (ads->Banner().position == Engine::BannerPosition::Bottom) {
                bottom = (banner.min.y + banner.size.y) / size.y;
            } else {
                // Counter and banner share the strip, so the deeper one counts, not their sum.
                top = std::max(top, 1.0f - banner.min.y / size.y);
            }
        }
    }
    f->rig.topCovered = std::clamp(top, 0.0f, 1.0f);
    f->rig.bottomCovered = std::clamp(bottom, 0.0f, 1.0f);
}

}  // namespace Lodgecraft::App
