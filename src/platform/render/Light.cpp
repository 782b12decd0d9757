/*
 * Finds a scene's sun: Main walks the scene's lights and returns the first that is both visible
 * and enabled, or null when there is none.
 */
#include "platform/render/Light.h"

#include <cstdint>
#include <vector>

#include "platform/core/ComponentsOfType.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Engine {

glm::vec3 Light::Direction() const { return transform().Forward(); }

namespace {
thread_local ComponentsOfType<Light> t_Lights;
}  // namespace

Light* Light::Main(const Scene& scene) {
    for (Light* light : t_Lights.Of(scene)) {
        if (Scene::Visible(light, false) && light->Enabled()) return light;
    }
    return nullptr;
}

}  // namespace Engine
