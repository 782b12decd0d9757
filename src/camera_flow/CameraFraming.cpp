#include "camera_flow/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"

namespace Lodgecraft {
namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

glm::vec3 OffsetAt(const CameraFraming::Rig& rig, float distance) {
    const float pitch = rig.pitchDegrees * kDegrees;
    return distance * glm::vec3(0, std::sin(pitch), -std::cos(pitch));
}

}  // namespace

std::optional<std::array<glm::vec2, 4>> CameraFraming::GroundFootprint(const glm::vec3& position, const glm::quat& rotation,
                                                                       float fieldOfView, float aspect) {
    const float up = std::tan(fieldOfView * 0.5f * kDegrees);
    const float side = up * aspect;
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    const glm::vec3 upward = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::array<glm::vec2, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 ray = forward + kCorners[i][1] * up * upward + kCorners[i][0] * side * right;
        if (!(ray.y < -1e-6f) || !(position.y > 0)) return std::nullopt;
        const glm::vec3 hit = position + ray * (-position.y / ray.y);
        out[static_cast<std::size_t>(i)] = glm::vec2(hit.x, hit.z);
    }
    return out;
}

CameraFraming::Solution CameraFraming::Solve(const Rig& rig, float aspect, glm::vec2 boundsMin, glm::vec2 boundsMax, float asked) {
    Solution s;
    if (!(aspect > 0)) aspect = 9.0f / 16.0f;
    // The footprint grows with the distance: measure it at 1 and scale.
    const glm::vec3 unitOffset = OffsetAt(rig, 1);
    const glm::quat look = Engine::Math::LookRotation(-unitOffset);
    const auto unit = GroundFootprint(unitOffset, look, rig.fieldOfView, aspect);
    glm::vec2 lo(0), hi(0);
    if (unit) {
        lo = hi = (*unit)[0];
        for (const glm::vec2& p : *unit) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    const float halfHeight = std::tan(rig.fieldOfView * 0.5f * kDegrees);
    const float shortSidePerMetre = 2 * halfHeight * std::min(aspect, 1.0f);
    float distance = rig.shortSideMetres / std::max(shortSidePerMetre, 1e-4f);
    distance = std::min(distance, rig.widthMetres / std::max(2 * halfHeight * aspect, 1e-4f));
    const glm::vec2 room = glm::max(boundsMax - boundsMin, glm::vec2(0));
    const glm::vec2 extent = hi - lo;
    if (extent.x > 0) distance = std::min(distance, room.x / extent.x);
    if (extent.y > 0) distance = std::min(distance, room.y / extent.y);
    distance = std::max(distance, 1.0f);
    if (asked > 0) distance = std::min(asked, distance);
    s.distance = distance;
    s.offset = OffsetAt(rig, distance);
    s.anchorMin = boundsMin - lo * distance;
    s.anchorMax = boundsMax - hi * distance;
    for (int axis = 0; axis < 2; ++axis) {
        if (s.anchorMin[axis] > s.anchorMax[axis]) s.anchorMin[axis] = s.anchorMax[axis] = 0.5f * (s.anchorMin[axis] + s.anchorMax[axis]);
    }
    return s;
}

glm::vec3 CameraFraming::Clamp(const Solution& s, const glm::vec3& target) {
    return glm::vec3(std::clamp(target.x, s.anchorMin.x, s.anchorMax.x), 0, std::clamp(target.z, s.anchorMin.y, s.anchorMax.y));
}

namespace {

// Where `point` shows on the viewport (0..1 across and up) of a camera at `anchor` + s.offset.
glm::vec2 ViewportPoint(const CameraFraming::Rig& rig, float aspect, const CameraFraming::Solution& s, const glm::vec3& anchor,
                        const glm::vec3& point) {
    const glm::quat look = Engine::Math::LookRotation(-s.offset);
    const glm::vec3 local = glm::inverse(look) * (point - (anchor + s.offset));
    if (!(local.z > 1e-4f)) return glm::vec2(-1);
    const float up = std::tan(rig.fieldOfView * 0.5f * kDegrees);
    return glm::vec2(0.5f + 0.5f * local.x / (local.z * up * aspect), 0.5f + 0.5f * local.y / (local.z * up));
}

bool InSafeArea(glm::vec2 v) { return v.x >= 0.04f && v.x <= 0.96f && v.y >= 0.04f && v.y <= 0.95f; }

}  // namespace

CameraFraming::Solution CameraFraming::Keeping(const Rig& rig, float aspect, glm::vec2 boundsMin, glm::vec2 boundsMax,
                                               const Solution& base, const glm::vec3& target) {
    const glm::vec3 ground(target.x, 0, target.z);
    if (InSafeArea(ViewportPoint(rig, aspect, base, Clamp(base, ground), ground))) return base;
    // Nearer cameras have more room to follow: find the farthest one that keeps the target in sight.
    float lo = std::min(base.distance, 3.0f), hi = base.distance;
    Solution best = Solve(rig, aspect, boundsMin, boundsMax, lo);
    for (int i = 0; i < 12; ++i) {
        const float mid = 0.5f * (lo + hi);
        const Solution s = Solve(rig, aspect, boundsMin, boundsMax, mid);
        if (InSafeArea(ViewportPoint(rig, aspect, s, Clamp(s, ground), ground))) {
            best = s;
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return best;
}

void CameraFraming::LateUpdate() { Apply(scene().GetTime().DeltaTime()); }

void CameraFraming::Apply(float deltaTime) {
    const Engine::Camera* cam = screen.Get();
    const float aspect = cam && cam->Aspect() > 0 ? cam->Aspect() : 9.0f / 16.0f;
    m_Aspect = aspect;
    if (aspect != m_SolvedAspect) {
        m_SolvedAspect = aspect;
        m_Solution = Solve(rig, aspect, boundsMin, boundsMax);
    }
    const bool snap = deltaTime < 0 || m_Distances.size() != follows.size();
    m_Distances.resize(follows.size(), m_Solution.distance);
    for (std::size_t i = 0; i < follows.size(); ++i) {
        const Follow& f = follows[i];
        Engine::Transform* anchor = f.anchor.Get();
        if (!anchor) continue;
        Solution framing = m_Solution;
        if (const Engine::Transform* source = f.source.Get()) {
            // The distance eases; any distance keeps the view inside (the anchor is held for it).
            const float wanted = Keeping(rig, aspect, boundsMin, boundsMax, m_Solution, source->Position()).distance;
            const float k = snap || !(zoomLag > 0) ? 1.0f : 1.0f - std::pow(0.01f, std::max(deltaTime, 0.0f) / zoomLag);
            m_Distances[i] += (wanted - m_Distances[i]) * k;
            framing = Solve(rig, aspect, boundsMin, boundsMax, m_Distances[i]);
            anchor->SetPosition(Clamp(framing, source->Position()));
        }
        if (Engine::VirtualCamera* camera = f.camera.Get()) {
            camera->follow = anchor;
            camera->lookAt = anchor;
            camera->followOffset = framing.offset;
            camera->lookAtOffset = glm::vec3(0);
            camera->fieldOfView = rig.fieldOfView;
        }
    }
}

}  // namespace Lodgecraft
