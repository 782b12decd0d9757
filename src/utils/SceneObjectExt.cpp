#include "utils/SceneObjectExt.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

void SceneObjectExt::SetLayer(Engine::GameObject& sceneObject, int layer, bool setChildren) {
    sceneObject.SetLayer(layer);
    if (!setChildren) return;
    for (Engine::Transform* child : sceneObject.transform().Children()) SetLayer(child->gameObject(), layer, true);
}
