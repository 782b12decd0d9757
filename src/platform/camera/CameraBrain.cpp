/*
 * Picks the live virtual camera each frame and moves its own object to that camera's view,
 * blending when the choice changes. UpdateBrain does the work, called by the CameraSystem or,
 * without one, from LateUpdate. The last output is kept between frames, as the start of the next
 * blend and as the view to hold when no camera is live.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"

namespace Engine {

void CameraBrain::OnEnable() {
    if (auto* system = scene().GetSystem<CameraSystem>()) system->Register(*this);
}

void CameraBrain::LateUpdate() {
    if (auto* system = scene().GetSystem<CameraSystem>()) {
        // Repeated every frame because the system may have been added after this brain was
        // enabled; Register ignores duplicates. Returning here keeps a blend from advancing twice
        // per frame.
        system->Register(*this);  // the system drives it after every LateUpdate
        return;
    }
    if (!m_WarnedNoSystem) {
        m_WarnedNoSystem = true;
        Log::Warning("CameraBrain on '{}' runs in its own LateUpdate; add Engine::CameraSystem to the scene so that "
                     "cameras move after every LateUpdate",
                     gameObject().Name());
    }
    const float dt = scene().GetTime().DeltaTime();
    // Cameras go first, as in the system, so that the brain reads this frame's states.
    for (VirtualCamera* c : scene().FindObjectsOfType<VirtualCamera>()) {
        if (c->IsActiveAndEnabled()) c->UpdateCameraState(dt);
    }
    UpdateBrain(dt);
}

VirtualCamera* CameraBrain::ChooseLive() const {
    std::vector<VirtualCamera*> found;  // only without a camera system
    const CameraSystem* system = scene().GetSystem<CameraSystem>();
    if (!system) found = scene().FindObjectsOfType<VirtualCamera>();
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : system ? system->Cameras() : found) {
        if (!c->IsActiveAndEnabled()) continue;
        // With priorities equal, the higher stamp wins: of stamps 3 and 7, the camera with 7
        // becomes live.
        if (!best || c->Priority() > best->Priority() ||
            (c->Priority() == best->Priority() && c->ActivationStamp() > best->ActivationStamp())) {
            best = c;
        }
    }
    return best;
}

float CameraBrain::BlendProgress() const {
    if (!m_Blending || !(m_BlendDuration > 0)) return 1;
    return Math::Clamp01(m_BlendElapsed / m_BlendDuration);
}

void CameraBrain::UpdateBrain(float deltaTime) {
    VirtualCamera* best = ChooseLive();
    if (best != m_Live.Get()) {
        // Cuts without a blend. Before the first output there is no real view to start from, only
        // the default state.
        if (!best || !m_HasOutput || !(defaultBlendTime > 0)) {
            m_Blending = false;
            m_From = nullptr;
        } else {
            // From what is shown now; a live outgoing camera keeps moving during the blend.
            m_FromSnapshot = m_Output;
            // During a running blend the picture is a mix that no single camera shows, so the new
            // blend starts from the frozen snapshot instead of following a camera.
            m_From = m_Blending ? nullptr : m_Live.Get();
            m_Blending = true;
            m_BlendElapsed = 0;
            m_BlendDuration = defaultBlendTime;
        }
        m_Live = best;
    } else if (m_Blending) {
        m_BlendElapsed += std::max(0.0f, deltaTime);
    }

    VirtualCamera* live = m_Live.Get();
    if (!live) return;  // nothing to show: keep the last view
    // Summed float frame times fall a hair short of round durations.
    if (m_Blending && m_BlendElapsed >= m_BlendDuration - 1e-5f) {
        m_Blending = false;
        m_From = nullptr;
    }
    if (m_Blending) {
        VirtualCamera* from = m_From.Get();
        // Refreshed while the outgoing camera is enabled. Once it is disabled or gone, the last
        // snapshot stays and the blend runs on without a jump.
        if (from && from->IsActiveAndEnabled()) m_FromSnapshot = from->State();
        const float t = Math::Clamp01(blendCurve.Evaluate(m_BlendElapsed / m_BlendDuration));
        m_Output = CameraState::Blend(m_FromSnapshot, live->State(), t);
    } else {
        m_Output = live->State();
    }
    m_HasOutput = true;
    transform().SetPositionAndRotation(m_Output.position, m_Output.rotation);
    if (auto* camera = GetComponent<Camera>()) camera->fieldOfView = m_Output.fieldOfView;
}

}  // namespace Engine
