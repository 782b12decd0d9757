#include "utils/SceneObjectExt.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

void SceneObjectExt::SetLayer(Engine::GameObject& sceneObject, int layer, bool setChildren) {
    sceneObject.SetLayer(layer);
    if (!setChildren) return;
    for (Engine::Transform* child : sceneObject.transform().Children()) SetLayer(child->gameObject(), layer, true);
}

Engine::Collider* SceneObjectExt::FirstTrigger(const Engine::GameObject& sceneObject) {
    for (Engine::Collider* collider : sceneObject.GetComponents<Engine::Collider>()) {
        if (collider->IsTrigger()) return collider;
    }
    return nullptr;
}
