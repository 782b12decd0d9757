#include "camera_flow/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// The safe area, and the slightly narrower band Place aims for so that rounding never leaves a
// placed target on its edge.
constexpr float kSafeLeft = 0.04f, kSafeRight = 0.96f;
constexpr float kAimAcross = 0.9f;  // of the half width at the target's row
// The top: 0.95 of the viewport, or a little below what the interface covers there; the bottom:
// 0.04, or a little above it.
float SafeTop(const CameraFraming::Rig& rig) { return std::clamp(0.97f - rig.topCovered, 0.5f, 0.95f); }
float AimTop(const CameraFraming::Rig& rig) { return SafeTop(rig) - 0.01f; }
float SafeBottom(const CameraFraming::Rig& rig) { return std::clamp(0.02f + rig.bottomCovered, 0.04f, 0.4f); }
float AimBottom(const CameraFraming::Rig& rig) { return SafeBottom(rig) + 0.01f; }

}  // namespace

bool CameraFraming::InSafeArea(const Rig& rig, float aspect, const Solution& s, const glm::vec3& anchor, const glm::vec3& point) {
    const glm::vec2 v = ViewportPoint(rig, aspect, s, anchor, point);
    return v.x >= kSafeLeft && v.x <= kSafeRight && v.y >= SafeBottom(rig) && v.y <= SafeTop(rig);
}

glm::vec3 CameraFraming::Place(const Rig& rig, float aspect, const Solution& rest, const Solution& hard, const glm::vec3& target) {
    const glm::vec3 ground(target.x, 0, target.z);
    const glm::vec3 top = ground + glm::vec3(0, std::max(rig.sourceHeight, 0.0f), 0);
    glm::vec3 anchor = Clamp(rest, ground);
    if (!(aspect > 0)) aspect = 9.0f / 16.0f;
    const glm::quat look = Engine::Math::LookRotation(-rest.offset);
    const float up = std::tan(rig.fieldOfView * 0.5f * kDegrees);
    // Up the screen: how far ahead of the anchor the centre column's ray at viewport height `v`
    // meets the height `y` (without end at or above the horizon).
    const auto ahead = [&](float v, float y) {
        const glm::vec3 ray = look * glm::vec3(0, (2 * v - 1) * up, 1);
        if (!(ray.y < -1e-6f) || !(rest.offset.y > y)) return std::numeric_limits<float>::infinity();
        return rest.offset.z + ray.z * ((y - rest.offset.y) / ray.y);
    };
    // The feet above the bottom of the safe area, the head below its top.
    anchor.z = std::clamp(anchor.z, ground.z - ahead(AimTop(rig), top.y), ground.z - ahead(AimBottom(rig), 0));
    anchor.z = std::clamp(anchor.z, hard.anchorMin.y, hard.anchorMax.y);
    // Across: the view is as wide as the depth makes it; the head, nearer the camera, is the tighter.
    const float depth = std::min((glm::inverse(look) * (ground - (anchor + rest.offset))).z,
                                 (glm::inverse(look) * (top - (anchor + rest.offset))).z);
    if (depth > 1e-4f) {
        const float half = kAimAcross * depth * up * aspect;
        anchor.x = std::clamp(anchor.x, ground.x - half, ground.x + half);
    }
    anchor.x = std::clamp(anchor.x, hard.anchorMin.x, hard.anchorMax.x);
    return anchor;
}

float CameraFraming::Keeping(const Rig& rig, float aspect, glm::vec2 restMin, glm::vec2 restMax, glm::vec2 boundsMin, glm::vec2 boundsMax,
                             const Solution& base, const glm::vec3& target) {
    const glm::vec3 ground(target.x, 0, target.z);
    const auto fits = [&](float distance) {
        const Solution rest = Solve(rig, aspect, restMin, restMax, distance);
        const Solution hard = Solve(rig, aspect, boundsMin, boundsMax, rest.distance);
        const glm::vec3 anchor = Place(rig, aspect, rest, hard, ground);
        return InSafeArea(rig, aspect, rest, anchor, ground) &&
               InSafeArea(rig, aspect, rest, anchor, ground + glm::vec3(0, std::max(rig.sourceHeight, 0.0f), 0));
    };
    if (fits(base.distance)) return base.distance;
    // Nearer cameras have more room to follow: the farthest one allowed that keeps the target in sight.
    float lo = base.distance * std::clamp(rig.nearestFraction, 0.05f, 1.0f), hi = base.distance;
    if (!fits(lo)) return lo;
    for (int i = 0; i < 12; ++i) {
        const float mid = 0.5f * (lo + hi);
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

void CameraFraming::LateUpdate() { Apply(scene().GetTime().DeltaTime()); }

void CameraFraming::Apply(float deltaTime) {
    const Engine::Camera* cam = screen.Get();
    const float aspect = cam && cam->Aspect() > 0 ? cam->Aspect() : 9.0f / 16.0f;
    m_Aspect = aspect;
    // The rest area, held within the bounds.
    const glm::vec2 restLo = glm::clamp(restMin, boundsMin, boundsMax);
    const glm::vec2 restHi = glm::clamp(restMax, boundsMin, boundsMax);
    if (aspect != m_SolvedAspect) {
        m_SolvedAspect = aspect;
        m_Solution = Solve(rig, aspect, restLo, restHi);
    }
    const bool snap = deltaTime < 0 || m_Distances.size() != follows.size();
    m_Distances.resize(follows.size(), m_Solution.distance);
    m_Placed.resize(follows.size());
    for (std::size_t i = 0; i < follows.size(); ++i) {
        const Follow& f = follows[i];
        Engine::Transform* anchor = f.anchor.Get();
        if (!anchor) continue;
        Solution framing = m_Solution;
        if (const Engine::Transform* source = f.source.Get()) {
            const float k = snap || !(zoomLag > 0) ? 1.0f : 1.0f - std::pow(0.01f, std::max(deltaTime, 0.0f) / zoomLag);
            // A source that stands still at a settled distance gets what it got last frame: the
            // search below is a few dozen framings.
            Placed& last = m_Placed[i];
            const Placed::Key key{source->Position(), m_Distances[i], k, aspect, restLo, restHi, boundsMin, boundsMax, rig};
            if (!last.valid || std::memcmp(&last.key, &key, sizeof key) != 0) {
                last.key = key;
                last.valid = true;
                // The distance eases; any distance keeps the view inside (the anchor is held for it).
                const float wanted = Keeping(rig, aspect, restLo, restHi, boundsMin, boundsMax, m_Solution, key.source);
                last.distance = m_Distances[i] + (wanted - m_Distances[i]) * k;
                last.framing = Solve(rig, aspect, restLo, restHi, last.distance);
                const Solution hard = Solve(rig, aspect, boundsMin, boundsMax, last.framing.distance);
                last.anchor = Place(rig, aspect, last.framing, hard, key.source);
            }
            m_Distances[i] = last.distance;
            framing = last.framing;
            anchor->SetPosition(last.anchor);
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
