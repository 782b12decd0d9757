#pragma once
#include <deque>
#include <functional>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "idle_arcade/OverlayImageShooterConfig.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace Engine {
class Camera;
class Image;
class RectTransform;
}  // namespace Engine

namespace IdleArcade {

// Icons that fly across the screen overlay, from the projection of a world point to a screen point,
// to the money icon, or between the projections of two world points. Icons are pooled per shooter.
class OverlayImageShooter : public Engine::Component {
public:
    using Config = std::shared_ptr<const OverlayImageShooterConfig>;

    // Editor-set.
    Engine::Prefab imageTemplate;                 // carries an Image (with its RectTransform)
    Engine::Ref<Engine::RectTransform> moneyIcon;  // the on-screen money icon
    // The scene's main camera; found at creation.
    Engine::Ref<Engine::Camera> mainCam;

    void ShootImageWorldToScreen(Config config, const glm::vec3& from, const glm::vec2& to, std::function<void()> callback);
    void ShootImageToMoneyIcon(Config config, const glm::vec3& from, std::function<void()> callback);
    // Both ends are projected anew every frame.
    void ShootImageWorldToWorld(Config config, const glm::vec3& from, const glm::vec3& to, std::function<void()> callback);
    // An image from the pool (activated), else a new one; null if the template makes none.
    Engine::Image* GetStuff();
    // Stops every running flight where it is; their callbacks never run.
    void StopAllFlyingAnimation();
    std::size_t PoolSize() const { return m_ImagePool.size(); }

    void Awake() override;
    bool WantsFrameCalls() const override { return false; }

private:
    struct Ends {
        glm::vec3 fromWorld{0}, toWorld{0};
        glm::vec2 fromScreen{0}, toScreen{0};
        bool worldToWorld = false;
    };
    void Shoot(Config config, Ends ends, std::function<void()> callback);
    Engine::Routine CR_Fly(Config config, Engine::Ref<Engine::Image> image, Ends ends, std::function<void()> callback);
    glm::vec2 Project(const glm::vec3& world) const;

    std::deque<Engine::Ref<Engine::Image>> m_ImagePool;
};

}  // namespace IdleArcade
