#include "platform/render/Light.h"

#include <cstdint>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Engine {

glm::vec3 Light::Direction() const { return transform().Forward(); }

namespace {
// Every light of the last scene asked about, active or not, in the scene's order: found again only
// after components were added or removed (a scan of the whole scene each frame showed in profiles).
struct LightCache {
    std::uint64_t sceneId = 0;
    std::uint64_t serial = 0;
    std::vector<Light*> lights;
};
thread_local LightCache t_Lights;
}  // namespace

Light* Light::Main(const Scene& scene) {
    LightCache& cache = t_Lights;
    if (cache.sceneId != scene.Id() || cache.serial != scene.ComponentSerial()) {
        cache.sceneId = scene.Id();
        cache.serial = scene.ComponentSerial();
        scene.FindObjectsOfType(cache.lights, true);
    }
    for (Light* light : cache.lights) {
        if (Scene::Visible(light, false) && light->Enabled()) return light;
    }
    return nullptr;
}

}  // namespace Engine
