/*
 * Walks the transform hierarchy to set layers, and an object's own component list to find a
 * trigger collider.
 */
#include "utils/SceneObjectExt.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

void SceneObjectExt::SetLayer(Engine::GameObject& sceneObject, int layer, bool setChildren) {
    sceneObject.SetLayer(layer);
    if (!setChildren) return;
    // Passing true again carries the layer past the direct children, parent before child.
    for (Engine::Transform* child : sceneObject.transform().Children()) SetLayer(child->gameObject(), layer, true);
}

Engine::Collider* SceneObjectExt::FirstTrigger(const Engine::GameObject& sceneObject) {
    // Walked in place: a list of the object's colliders is not worth an allocation.
    for (const auto& component : sceneObject.Components()) {
        // A component being destroyed can still be in the list, and must not be handed out as a
        // live trigger.
        if (component->IsDestroying()) continue;
        auto* collider = dynamic_cast<Engine::Collider*>(component.get());
        if (collider && collider->IsTrigger()) return collider;
    }
    return nullptr;
}
