#include "platform/render/Light.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Engine {

glm::vec3 Light::Direction() const { return transform().Forward(); }

Light* Light::Main(const Scene& scene) {
    for (Light* light : scene.FindObjectsOfType<Light>()) {
        if (light->Enabled()) return light;
    }
    return nullptr;
}

}  // namespace Engine
