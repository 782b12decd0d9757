/*
 * Flies pooled images over the screen overlay. The public shoot methods only describe the two ends
 * of the flight, as fixed screen points or as world points; Shoot then takes an image from
 * GetStuff and starts CR_Fly, which moves and scales it frame by frame. A finished image is
 * deactivated and returned to the pool for a later shot. Requests that cannot start run their
 * callback immediately, so callers need no separate failure path.
 */
#include "idle_arcade/OverlayImageShooter.h"

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace IdleArcade {

void OverlayImageShooter::Awake() {
    if (!mainCam) mainCam = Engine::Camera::Main(scene());
}

glm::vec2 OverlayImageShooter::Project(const glm::vec3& world) const {
    if (!mainCam) return glm::vec2(0);
    const glm::vec3 screen = mainCam->WorldToScreenPoint(world);
    return glm::vec2(screen.x, screen.y);
}

Engine::Image* OverlayImageShooter::GetStuff() {
    while (!m_ImagePool.empty()) {
        Engine::Ref<Engine::Image> pooled = m_ImagePool.front();
        m_ImagePool.pop_front();
        // A pooled image may have been destroyed in the meantime; its Ref then reads null and the
        // entry is dropped.
        if (!pooled) continue;
        pooled->gameObject().SetActive(true);
        return pooled.Get();
    }
    if (!imageTemplate) {
        Engine::Log::Error("OverlayImageShooter '{}' has no imageTemplate: give it one", name());
        return nullptr;
    }
    Engine::GameObject& made = scene().Instantiate(imageTemplate, &transform());
    auto* image = made.GetComponentInChildren<Engine::Image>(true);
    if (!image) {
        Engine::Log::Error("The imageTemplate '{}' of '{}' has no Image: add one", imageTemplate.Name(), name());
        // The copy is useless without an Image, so it is removed here and the caller receives
        // null.
        scene().Destroy(&made);
    }
    return image;
}

void OverlayImageShooter::ShootImageWorldToScreen(Config config, const glm::vec3& from, const glm::vec2& to,
                                                  std::function<void()> callback) {
    Ends ends;
    ends.fromScreen = Project(from);  // projected once, when the shot starts
    ends.toScreen = to;
    Shoot(std::move(config), ends, std::move(callback));
}

void OverlayImageShooter::ShootImageToMoneyIcon(Config config, const glm::vec3& from, std::function<void()> callback) {
    // The icon's position is read once at launch, so a flight does not follow an icon that moves
    // later. Without an icon the target is (0, 0).
    const glm::vec2 icon = moneyIcon ? moneyIcon->ScreenPosition() : glm::vec2(0);
    ShootImageWorldToScreen(std::move(config), from, icon, std::move(callback));
}

void OverlayImageShooter::ShootImageWorldToWorld(Config config, const glm::vec3& from, const glm::vec3& to,
                                                 std::function<void()> callback) {
    Ends ends;
    ends.fromWorld = from;
    ends.toWorld = to;
    ends.worldToWorld = true;
    Shoot(std::move(config), ends, std::move(callback));
}

void OverlayImageShooter::Shoot(Config config, Ends ends, std::function<void()> callback) {
    if (!config || !gameObject().ActiveInHierarchy() || IsDestroying()) {
        if (!config) Engine::Log::Error("OverlayImageShooter '{}' was given no config: pass one", name());
        if (callback) callback();
        return;
    }
    Engine::Image* image = GetStuff();
    if (!image) {
        if (callback) callback();
        return;
    }
    // GetStuff may return an image that sits elsewhere in the hierarchy, so it is put directly
    // under the shooter before flying.
    image->transform().SetParent(&transform(), false);
    StartRoutine(CR_Fly(std::move(config), image, ends, std::move(callback)));
}

void OverlayImageShooter::StopAllFlyingAnimation() { StopAllRoutines(); }

Engine::Routine OverlayImageShooter::CR_Fly(Config config, Engine::Ref<Engine::Image> image, Ends ends,
                                            std::function<void()> callback) {
    // Held as Refs and tested after each wait, because the image can be destroyed between frames.
    Engine::Ref<Engine::RectTransform> rect = image->GetComponent<Engine::RectTransform>();
    float t = 0;
    while (t < 1) {
        // At a flying duration of 0.5 s, a 0.1 s frame adds 0.2; a duration of zero or less
        // finishes in one step.
        t = config->flyingDuration > 0 ? t + scene().GetTime().DeltaTime() / config->flyingDuration : 1.0f;
        // Clamped so that a curve overshooting to 1.1 still stops at the target. From x = 100 to
        // 500, a value of 0.25 gives 200. The scale curve is not clamped and may overshoot.
        const float c = Engine::Math::Clamp01(config->flyingCurve.Evaluate(t));
        const glm::vec2 from = ends.worldToWorld ? Project(ends.fromWorld) : ends.fromScreen;
        const glm::vec2 to = ends.worldToWorld ? Project(ends.toWorld) : ends.toScreen;
        if (rect) rect->SetScreenPosition(Engine::Math::Lerp(from, to, c));
        if (image) image->transform().SetLocalScale(glm::vec3(config->scaleCurve.Evaluate(t)));
        co_await Engine::NextFrame{};
    }
    // The image goes back to the pool before the callback runs, so a shot started from the
    // callback can already reuse it.
    if (image) {
        image->gameObject().SetActive(false);
        m_ImagePool.push_back(image);
    }
    if (callback) callback();
}

}  // namespace IdleArcade
