/*
 * Picks the live virtual camera by priority alone, and moves the free camera by moving its focus
 * point from a routine, one step a frame. One static reference leads callers to the manager: Awake
 * claims it and OnDestroy gives it up. Glides and FollowObject both write to the same focus point.
 */
#include "camera_flow/CamManager.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"

namespace Lodgecraft {

Engine::Ref<CamManager> CamManager::s_Instance;

void CamManager::Awake() {
    if (CamManager* older = s_Instance.Get(); older && older != this) {
        // Never the object whose code runs now, nor one above it (this manager would go with it
        // while it is being made): then only the older component goes.
        const Engine::Transform& olderObject = older->transform();
        if (transform().IsChildOf(olderObject)) scene().DestroyImmediate(older);
        else scene().DestroyImmediate(&older->gameObject());
    }
    s_Instance = this;
    if (Engine::Camera* main = Engine::Camera::Main(scene())) m_Brain = main->GetComponent<Engine::CameraBrain>();
    if (!m_Brain) m_Brain = scene().FindObjectOfType<Engine::CameraBrain>();
    if (!m_Brain) Engine::Log::Warning("CamManager on '{}' found no CameraBrain: put one on the main camera", gameObject().Name());
}

void CamManager::OnDestroy() {
    // A manager that has already been replaced must not clear its successor's entry.
    if (s_Instance.Get() == this) s_Instance = nullptr;
}

void CamManager::SwitchToCam(Engine::VirtualCamera* cam, float blendTime) {
    if (Engine::CameraBrain* brain = m_Brain.Get()) brain->defaultBlendTime = blendTime;
    // Both managed cameras drop to 0 before the raise, so passing one of them still ends with it
    // at 20; a null cam leaves both at 0.
    if (Engine::VirtualCamera* c = playerCam.Get()) c->SetPriority(0);
    if (Engine::VirtualCamera* c = freeCam.Get()) c->SetPriority(0);
    if (cam) cam->SetPriority(20);
}

bool CamManager::IsMovingFreeCam() const { return m_MoveRoutine && scene().Routines().IsRunning(m_MoveRoutine); }

void CamManager::MoveFreeCamTo(float duration, const glm::vec3& startPos, const glm::vec3& endPos, std::function<void()> callback) {
    if (m_MoveRoutine) StopRoutine(m_MoveRoutine);
    m_MoveRoutine = StartRoutine(CR_MoveFreeCam(duration, startPos, endPos, std::move(callback)));
}

Engine::Routine CamManager::CR_MoveFreeCam(float duration, glm::vec3 startPos, glm::vec3 endPos, std::function<void()> callback) {
    float t = 0;
    if (Engine::GameObject* focus = freeCamFocusPoint.Get()) focus->transform().SetPosition(startPos);
    while (true) {
        // Arrival is tested before the step, so the final position stands for a frame before the
        // callback: with duration 2 and frames of 0.5 s, t runs 0.25, 0.5, 0.75, 1 and the fifth
        // pass calls it.
        if (t >= 1) {
            if (callback) callback();
            co_return;
        }
        // A duration of 0 (or less) arrives in this step rather than dividing by it.
        t = duration > 0 ? t + scene().GetTime().DeltaTime() / duration : 1.0f;
        // The last step can overshoot, say to t = 1.1; clamping the curve's result keeps the focus
        // point between startPos and endPos.
        const float progress = Engine::Math::Clamp01(moveFreeCamCurve.Evaluate(t));
        if (Engine::GameObject* focus = freeCamFocusPoint.Get()) focus->transform().SetPosition(startPos + (endPos - startPos) * progress);
        co_await Engine::NextFrame{};
    }
}

void CamManager::FollowObject(Engine::GameObject* obj) {
    Engine::GameObject* focus = freeCamFocusPoint.Get();
    if (!focus || !obj) return;
    focus->transform().SetParent(&obj->transform(), false);
    focus->transform().SetLocalPosition(glm::vec3(0));
}

}  // namespace Lodgecraft
