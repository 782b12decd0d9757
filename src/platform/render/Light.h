#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace Engine {

class Scene;

// The scene's sun: a directional light shining along its object's forward, plus the ambient light
// of the sky (from above) and the ground (from below). The first enabled one in the scene is used;
// without one the renderer uses these defaults.
class Light : public Component {
public:
    glm::vec4 color{1.0f, 0.96f, 0.90f, 1};
    float intensity = 1.0f;
    glm::vec4 ambientSkyColor{0.80f, 0.86f, 1.0f, 1};
    glm::vec4 ambientGroundColor{0.80f, 0.72f, 0.66f, 1};
    float ambientIntensity = 0.55f;
    bool shadows = true;
    float shadowStrength = 0.45f;  // 0: no darkening, 1: only ambient light in shadow
    float shadowDistance = 45;     // how far from the camera shadows are drawn

    bool WantsFrameCalls() const override { return false; }

    // The way the light travels (world space).
    glm::vec3 Direction() const;
    static Light* Main(const Scene& scene);
};

}  // namespace Engine
