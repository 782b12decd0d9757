/*
 * Converts between world space, the camera's viewport and screen pixels, and finds a scene's main
 * camera. The matrices come from the object's transform and the public fields on each call, so
 * changes to either take effect at once. ScreenToWorldPoint undoes WorldToScreenPoint by hand, so
 * its limits on size and field of view must stay equal to those in ProjectionMatrix.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "platform/core/ComponentsOfType.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Engine {

void Camera::SetScreenSize(int width, int height) { m_ScreenSize = glm::ivec2(std::max(width, 1), std::max(height, 1)); }

glm::vec4 Camera::PixelRect() const {
    const glm::vec2 s(m_ScreenSize);
    // On a 540 by 960 screen the viewport (0, 0.5, 1, 0.5) gives (0, 480, 540, 480). Width and
    // height stay at least 1, because Aspect and ScreenToWorldPoint divide by them.
    return glm::vec4(viewport.x * s.x, viewport.y * s.y, std::max(viewport.z * s.x, 1.0f), std::max(viewport.w * s.y, 1.0f));
}

float Camera::Aspect() const {
    const glm::vec4 r = PixelRect();
    return r.z / r.w;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation alone, so the object's scale does not distort the view. The
    // flip is applied after the inverse: a point 5 units ahead ends at z = -5.
    const glm::mat4 world = glm::translate(glm::mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    const float aspect = Aspect();
    if (orthographic) {
        const float h = std::max(orthographicSize, 1e-4f);
        return glm::ortho(-h * aspect, h * aspect, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), aspect, n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // In perspective w is the distance ahead, so it is zero in the camera's own plane; the tiny
    // substitute avoids dividing by zero. Behind the camera x and y come out mirrored, and a
    // negative z tells the caller so.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return glm::vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::vec4 r = PixelRect();
    return glm::vec3(r.x + v.x * r.z, r.y + v.y * r.w, v.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec4 r = PixelRect();
    const float nx = (screen.x - r.x) / r.z * 2 - 1;
    const float ny = (screen.y - r.y) / r.w * 2 - 1;
    const float distance = screen.z;
    const float aspect = Aspect();
    glm::vec3 view;
    if (orthographic) {
        const float h = std::max(orthographicSize, 1e-4f);
        view = glm::vec3(nx * h * aspect, ny * h, -distance);
    } else {
        // Half the visible height at distance 1. With 60 degrees, 540 by 960 pixels and distance
        // 10, the top right corner lies about 5.77 up and 3.25 to the right.
        const float k = std::tan(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)) * 0.5f);
        view = glm::vec3(nx * distance * k * aspect, ny * distance * k, -distance);
    }
    return glm::vec3(glm::inverse(ViewMatrix()) * glm::vec4(view, 1));
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const float n = std::max(nearClipPlane, 1e-4f);
    const glm::vec3 a = ScreenToWorldPoint(glm::vec3(screen, n));
    // The second point is one unit deeper, so the difference is not zero; in an orthographic view
    // the rays come out parallel.
    const glm::vec3 b = ScreenToWorldPoint(glm::vec3(screen, n + 1));
    return Ray{a, glm::normalize(b - a)};
}

namespace {
thread_local ComponentsOfType<Camera> t_Cameras;
}  // namespace

Camera* Camera::Main(const Scene& scene) {
    static const std::string kMainTag = "MainCamera";
    Camera* first = nullptr;
    for (Camera* camera : t_Cameras.Of(scene)) {
        if (!Scene::Visible(camera, false) || !camera->Enabled()) continue;
        if (camera->CompareTag(kMainTag)) return camera;
        if (!first) first = camera;
    }
    return first;
}

}  // namespace Engine
