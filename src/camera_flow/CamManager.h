#pragma once
#include <functional>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/routine/Routine.h"

namespace Engine {
class CameraBrain;
class VirtualCamera;
}  // namespace Engine

namespace Lodgecraft {

// The scene's camera switchboard: makes the player camera or the free camera live with a blend
// time, glides the free camera's focus point along an easing curve, and pins the focus point to a
// moving object. A newer manager replaces the older one and destroys the older one's object.
class CamManager final : public Engine::Component {
public:
    Engine::Ref<Engine::VirtualCamera> playerCam;      // editor-set
    Engine::Ref<Engine::VirtualCamera> freeCam;        // editor-set
    Engine::Ref<Engine::GameObject> freeCamFocusPoint;  // editor-set
    // Progress (0..1, held within) over the time fraction of a focus-point move.
    Engine::AnimationCurve moveFreeCamCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    // The live manager; null once it is destroyed (with its scene).
    static CamManager* Instance() { return s_Instance.Get(); }

    void Awake() override;
    void OnDestroy() override;

    // Priority 20 for `cam`, 0 for the two managed cameras; the main camera blends over blendTime
    // seconds (0 cuts in the same frame).
    void SwitchToCam(Engine::VirtualCamera* cam, float blendTime);
    // Glides the focus point from startPos to endPos over `duration` seconds of scaled time, once
    // per frame, and calls `callback` (if any) in the frame after it arrived. A new move replaces a
    // running one, whose callback then never runs.
    void MoveFreeCamTo(float duration, const glm::vec3& startPos, const glm::vec3& endPos, std::function<void()> callback = {});
    // The focus point becomes a child of `obj` at its origin and moves with it.
    void FollowObject(Engine::GameObject* obj);

    Engine::CameraBrain* Brain() const { return m_Brain.Get(); }
    bool IsMovingFreeCam() const;

private:
    Engine::Routine CR_MoveFreeCam(float duration, glm::vec3 startPos, glm::vec3 endPos, std::function<void()> callback);

    static Engine::Ref<CamManager> s_Instance;
    Engine::Ref<Engine::CameraBrain> m_Brain;
    Engine::RoutineHandle m_MoveRoutine;
};

}  // namespace Lodgecraft
