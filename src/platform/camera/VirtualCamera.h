#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/camera/CameraState.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace Engine {

// A camera placement that the scene's CameraBrain can show: the enabled virtual camera of the
// highest priority is live. It keeps its own Transform at the state it computes, once per frame
// after every LateUpdate (CameraSystem):
// - with a follow target: position = the target's position + followOffset (world axes), reached
//   with `damping` seconds of lag per axis (0: at once);
// - with a look-at target: turned to look at it (+ lookAtOffset), with `lookAtDamping` seconds of lag;
// - without either: its Transform as placed.
// Damping is frame-rate independent (after `damping` seconds 1 % of a jump is left); a camera that
// has just been enabled starts on its targets without lag.
class VirtualCamera final : public Component {
public:
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    glm::vec3 followOffset{0, 10, -10};
    glm::vec3 lookAtOffset{0};
    glm::vec3 damping{0};
    float lookAtDamping = 0;
    float fieldOfView = 60;

    bool WantsFrameCalls() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    int Priority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }

    // Computes this frame's state and writes it to the Transform. deltaTime < 0 snaps (no lag).
    void UpdateCameraState(float deltaTime);
    // The state as last computed (the Transform and fieldOfView).
    CameraState State() const;

    // Orders cameras of equal priority: a later enable wins.
    std::uint64_t ActivationStamp() const { return m_ActivationStamp; }

private:
    int m_Priority = 10;
    std::uint64_t m_ActivationStamp = 0;
    bool m_Snap = true;
};

}  // namespace Engine
