#pragma once

namespace Engine {
class Collider;
class GameObject;
}  // namespace Engine

// Operations on scene objects.
class SceneObjectExt {
public:
    SceneObjectExt() = delete;

    // Sets the object's layer and, with setChildren, that of every descendant.
    static void SetLayer(Engine::GameObject& sceneObject, int layer, bool setChildren);
    // The object's first trigger collider, or null when it has none.
    static Engine::Collider* FirstTrigger(const Engine::GameObject& sceneObject);
};
