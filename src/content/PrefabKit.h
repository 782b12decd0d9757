#pragma once
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/ShapeType.h"

namespace Engine {
class BoxCollider;
class GameObject;
class Scene;
class ShapeRenderer;
class Transform;
}  // namespace Engine
namespace Quillon::Utils {
struct AnimationConfig;
}

namespace Lodgecraft::Content {

// Small pieces the prefab builders share: child objects, shapes, solid blocks, trigger volumes.
class PrefabKit {
public:
    // A turn about the world up axis by `degrees` (0 faces +z).
    static glm::quat Yaw(float degrees);
    // A floor-plane point of the level file at height y.
    static glm::vec3 At(glm::vec2 p, float y = 0) { return glm::vec3(p.x, y, p.y); }

    static Engine::GameObject& Child(Engine::Scene& scene, Engine::Transform& parent, const std::string& name,
                                     const glm::vec3& localPosition = glm::vec3(0), float yawDegrees = 0);
    static Engine::ShapeRenderer& Shape(Engine::GameObject& go, Engine::ShapeType type, const glm::vec3& size,
                                        const glm::vec3& center, const glm::vec4& color);
    // A box nobody walks through: a collider for the player's body and an obstacle for the
    // navigation mesh, centred at `localCenter` (its base on the floor when y is half the height).
    static Engine::GameObject& SolidBlock(Engine::Scene& scene, Engine::Transform& parent, const std::string& name,
                                          const glm::vec3& localCenter, const glm::vec3& size);
    // A trigger box on `go`, standing on the object's origin.
    static Engine::BoxCollider& TriggerBox(Engine::GameObject& go, const glm::vec3& size);
    // An animation record whose curve runs from `from` to `to` over `duration` seconds, eased.
    static std::shared_ptr<const Quillon::Utils::AnimationConfig> Ease(float duration, float from, float to);

    // Colours of the hotel.
    static constexpr glm::vec4 kFloor{0.93f, 0.89f, 0.80f, 1};
    static constexpr glm::vec4 kWall{0.98f, 0.96f, 0.92f, 1};
    static constexpr glm::vec4 kWood{0.62f, 0.43f, 0.28f, 1};
    static constexpr glm::vec4 kBed{0.35f, 0.55f, 0.85f, 1};
    static constexpr glm::vec4 kSlot{0.20f, 0.75f, 0.45f, 1};
    static constexpr glm::vec4 kMoney{0.30f, 0.70f, 0.35f, 1};
    static constexpr glm::vec4 kDark{0.05f, 0.05f, 0.10f, 0.55f};
};

}  // namespace Lodgecraft::Content
