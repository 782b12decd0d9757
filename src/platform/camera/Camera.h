#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/camera/Ray.h"
#include "platform/core/Component.h"

namespace Engine {

class Scene;

// A view of the scene from its object, looking along the object's forward (+Z) with its up.
// Screen points are in pixels of the camera's target with the origin at the bottom left; their z
// is the distance in front of the camera along its forward. The renderer tells the camera the
// size of what it draws into (SetScreenSize); headless runs keep the portrait default.
class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;        // vertical, degrees
    float orthographicSize = 5;    // half the visible height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    glm::vec4 viewport{0, 0, 1, 1};  // x, y, width, height as shares of the screen
    glm::vec4 backgroundColor{0.62f, 0.78f, 0.88f, 1};
    float depth = 0;

    bool WantsFrameCalls() const override { return false; }

    void SetScreenSize(int width, int height);
    glm::ivec2 ScreenSize() const { return m_ScreenSize; }
    // The viewport in pixels: x, y, width, height.
    glm::vec4 PixelRect() const;
    float Aspect() const;

    // World to camera space. Camera space is right-handed with the camera looking down -Z, as
    // OpenGL expects; the world is left-handed, so this flips z.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // x and y in 0..1 across the viewport, z as for screen points.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // z is the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* Main(const Scene& scene);

private:
    glm::ivec2 m_ScreenSize{540, 960};
};

}  // namespace Engine
