/*
 * Creates the objects and components that prefab builders repeat, returning references so that a
 * caller can adjust them further. SolidBlock builds on Child, and Child builds on Yaw, so
 * placement follows one convention: local to the parent, with the turn in degrees.
 */
#include "content/PrefabKit.h"

#include <glm/gtc/constants.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/AnimationCurve.h"
#include "platform/nav/NavObstacleBox.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ShapeRenderer.h"
#include "utils/AnimationConfig.h"

namespace Lodgecraft::Content {

// By the right-hand rule 90 degrees turns +z to +x, the same sense as the room rotation in the
// level loader.
glm::quat PrefabKit::Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

Engine::GameObject& PrefabKit::Child(Engine::Scene& scene, Engine::Transform& parent, const std::string& name,
                                     const glm::vec3& localPosition, float yawDegrees) {
    Engine::GameObject& go = scene.CreateGameObject(name, &parent);
    go.transform().SetLocalPositionAndRotation(localPosition, Yaw(yawDegrees));
    return go;
}

Engine::ShapeRenderer& PrefabKit::Shape(Engine::GameObject& go, Engine::ShapeType type, const glm::vec3& size,
                                        const glm::vec3& center, const glm::vec4& color) {
    auto& shape = go.AddComponent<Engine::ShapeRenderer>();
    shape.shape = type;
    shape.size = size;
    shape.center = center;
    shape.color = color;
    return shape;
}

// The collider and the navigation obstacle get the same size; if they differed, paths could lead
// through the block or avoid free floor.
Engine::GameObject& PrefabKit::SolidBlock(Engine::Scene& scene, Engine::Transform& parent, const std::string& name,
                                          const glm::vec3& localCenter, const glm::vec3& size) {
    Engine::GameObject& go = Child(scene, parent, name, localCenter);
    auto& box = go.AddComponent<Engine::BoxCollider>();
    box.SetSize(size);
    auto& obstacle = go.AddComponent<Engine::NavObstacleBox>();
    obstacle.size = size;
    return go;
}

Engine::BoxCollider& PrefabKit::TriggerBox(Engine::GameObject& go, const glm::vec3& size) {
    auto& box = go.AddComponent<Engine::BoxCollider>();
    box.SetSize(size);
    // Raised by half the height: a box 2 high is centred at 1 and spans 0 to 2.
    box.SetCenter(glm::vec3(0, size.y / 2, 0));
    box.SetIsTrigger(true);
    return box;
}

std::shared_ptr<const Quillon::Utils::AnimationConfig> PrefabKit::Ease(float duration, float from, float to) {
    auto config = std::make_shared<Quillon::Utils::AnimationConfig>();
    // The curve's own time always runs from 0 to 1; the length in seconds is held separately in
    // duration.
    config->curve = Engine::AnimationCurve::EaseInOut(0, from, 1, to);
    config->coefficient = 1;
    config->duration = duration;
    return config;
}

}  // namespace Lodgecraft::Content
