/*
 * Moves a camera's Transform toward its follow and look-at targets and reports the result as a
 * state. Enabling stamps the camera, requests a snap and registers it with the scene's
 * CameraSystem; each update then solves position before rotation. The Transform is the only pose
 * kept between updates, so damping continues from wherever it stands.
 */
#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/camera/CameraSystem.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"

namespace Engine {
namespace {

// Only an ordering of enables; its absolute value means nothing.
std::uint64_t NextActivationStamp() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// The share of the remaining distance covered in dt with `lag` seconds of damping.
float DampFactor(float lag, float dt) {
    if (!(lag > 0)) return 1;
    if (!(dt > 0)) return 0;
    // With lag 0.5 and dt 0.25 this is 1 - 0.01^0.5 = 0.9; two such steps leave 0.1 * 0.1 = 1 %,
    // just as one step of 0.5 does.
    return 1.0f - std::pow(0.01f, dt / lag);
}

}  // namespace

void VirtualCamera::OnEnable() {
    m_ActivationStamp = NextActivationStamp();
    m_Snap = true;
    if (auto* system = scene().GetSystem<CameraSystem>()) system->Register(*this);
}

void VirtualCamera::OnDisable() {
    if (auto* system = scene().GetSystem<CameraSystem>()) system->Unregister(*this);
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    const bool snap = m_Snap || deltaTime < 0;
    m_Snap = false;
    Transform& t = transform();
    glm::vec3 position = t.Position();
    if (const Transform* target = follow.Get()) {
        const glm::vec3 goal = target->Position() + followOffset;
        for (int axis = 0; axis < 3; ++axis) {
            const float k = snap ? 1.0f : DampFactor(damping[axis], deltaTime);
            position[axis] += (goal[axis] - position[axis]) * k;
        }
    }
    glm::quat rotation = t.Rotation();
    if (const Transform* target = lookAt.Get()) {
        // Aims from the position just computed, so the view fits this frame's move. A target
        // practically at the camera gives no direction, and the rotation is kept.
        const glm::vec3 direction = target->Position() + lookAtOffset - position;
        if (glm::dot(direction, direction) > 1e-12f) {
            const glm::quat goal = Math::LookRotation(direction);
            rotation = snap ? goal : Math::Slerp(rotation, goal, DampFactor(lookAtDamping, deltaTime));
        }
    }
    t.SetPositionAndRotation(position, rotation);
}

CameraState VirtualCamera::State() const {
    return CameraState{transform().Position(), transform().Rotation(), fieldOfView};
}

}  // namespace Engine
