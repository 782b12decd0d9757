#pragma once

namespace Engine {
class GameObject;
}

// Operations on scene objects.
class SceneObjectExt {
public:
    SceneObjectExt() = delete;

    // Sets the object's layer and, with setChildren, that of every descendant.
    static void SetLayer(Engine::GameObject& sceneObject, int layer, bool setChildren);
};
