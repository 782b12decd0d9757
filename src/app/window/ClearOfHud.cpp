/*
 * Measures each frame which shares of the screen's height the interface covers, and hands them to
 * the camera framing and the menu's fit. The size comes from the framing's camera when a framing
 * is set, otherwise from the main camera.
 */
#include "app/window/ClearOfHud.h"

#include <algorithm>

#include "app/window/WindowOverlays.h"
#include "camera_flow/CameraFraming.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/AdvertisingRuntime.h"
#include "platform/ui/RectTransform.h"
#include "upgrades/FitToParent.h"

namespace Lodgecraft::App {

namespace {
constexpr float kGap = 0.01f;  // of the screen's height, between the menu and the interface
}

glm::vec2 ClearOfHud::Covered(glm::vec2 size) const {
    float top = 0, bottom = 0;
    // Guards the divisions below; Update passes a zero size when there is no camera, and nothing
    // then counts as covered.
    if (!(size.y > 0)) return glm::vec2(0);
    const Engine::RectTransform* rect = counter.Get();
    // Screen y grows upwards, so the counter's lower edge decides: at y = 648 of 720 it covers 1 -
    // 0.9 = 0.1.
    if (rect && rect->gameObject().ActiveInHierarchy()) top = 1.0f - rect->ScreenRect().min.y / size.y;
    const Engine::AdvertisingRuntime* ads = scene().GetSystem<Engine::AdvertisingRuntime>();
    if (ads && ads->Banner().visible) {
        const Engine::Rect banner = ads->Banner().ScreenRect(size, WindowOverlays::PixelsPerUnit(size));
        if (ads->Banner().position == Engine::BannerPosition::Bottom) {
            bottom = (banner.min.y + banner.size.y) / size.y;
        } else {
            // A banner at the top shares that edge with the counter, so the one reaching lower
            // wins.
            top = std::max(top, 1.0f - banner.min.y / size.y);
        }
    }
    return glm::clamp(glm::vec2(top, bottom), glm::vec2(0), glm::vec2(1));
}

void ClearOfHud::Update() {
    CameraFraming* f = framing.Get();
    const Engine::Camera* cam = f ? f->screen.Get() : Engine::Camera::Main(scene());
    const glm::vec2 covered = Covered(cam ? glm::vec2(cam->ScreenSize()) : glm::vec2(0));
    if (f) {
        f->rig.topCovered = covered.x;
        f->rig.bottomCovered = covered.y;
    }
    if (FitToParent* fit = menuFit.Get()) {
        // The gap is added only to a covered edge: 0.1 becomes 0.11, while 0 stays 0.
        fit->keptFree = glm::vec2(covered.x > 0 ? covered.x + kGap : 0.0f, covered.y > 0 ? covered.y + kGap : 0.0f);
    }
}

}  // namespace Lodgecraft::App
