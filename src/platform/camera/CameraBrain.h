#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/camera/CameraState.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/AnimationCurve.h"

namespace Engine {

class VirtualCamera;

// Sits on the main camera's object and shows the live virtual camera: the enabled one of the
// highest priority (ties: the most recently enabled). When another one becomes live it blends
// there over defaultBlendTime seconds of scaled time (0 cuts at once, in the same frame) along
// blendCurve (ease in and out), from what it showed at that moment; a blend interrupted by a newer
// switch starts the next one from where it was. It writes its object's Transform and its field of
// view (and the Camera beside it, if any: its fieldOfView) once per frame, after every LateUpdate: the CameraSystem
// calls it; without that system in the scene it runs in its own LateUpdate.
class CameraBrain final : public Component {
public:
    float defaultBlendTime = 2;
    AnimationCurve blendCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);

    void OnEnable() override;
    void LateUpdate() override;

    // One frame of choosing, blending and writing; deltaTime in seconds.
    void UpdateBrain(float deltaTime);

    VirtualCamera* ActiveVirtualCamera() const { return m_Live.Get(); }
    bool IsBlending() const { return m_Blending; }
    // 0..1 through the running blend (1 when none runs).
    float BlendProgress() const;
    // What the brain shows now.
    const CameraState& Output() const { return m_Output; }
    float FieldOfView() const { return m_Output.fieldOfView; }

private:
    VirtualCamera* ChooseLive() const;

    Ref<VirtualCamera> m_Live;
    Ref<VirtualCamera> m_From;  // the outgoing camera while it still exists and is enabled
    CameraState m_FromSnapshot;
    CameraState m_Output;
    bool m_HasOutput = false;
    bool m_Blending = false;
    float m_BlendElapsed = 0;
    float m_BlendDuration = 0;
    bool m_WarnedNoSystem = false;
};

}  // namespace Engine
