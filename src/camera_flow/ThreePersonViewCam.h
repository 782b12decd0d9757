#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/routine/Routine.h"

class LazyTransform;

namespace Engine {
class Transform;
class VirtualCamera;
}  // namespace Engine

// An over-the-shoulder camera rig of three lazily moving objects: the rig (this object) follows
// followObject and turns towards lookAtObject; the pose object originalCam glides between the
// aiming pose (aimingCam's local pose) and the collecting pose (mainCam's local pose at the start);
// mainCam, the rig's virtual camera, copies originalCam's local pose and can shake. The rig and
// originalCam carry LazyTransforms. One rig per scene: a later one destroys its own object.
class ThreePersonViewCam : public Engine::Component {
public:
    static constexpr const char* kLookAtTag = "Enemy";
    static constexpr float kLookAtSearchRadius = 500;

    // The live rig (null once it is destroyed).
    static ThreePersonViewCam* Instance() { return s_Instance.Get(); }

    Engine::Ref<Engine::Transform> followObject;
    Engine::Ref<Engine::Transform> lookAtObject;  // left empty: searched among hookable colliders
    Engine::Ref<Engine::Transform> originalCam;   // the pose object (with a LazyTransform)
    Engine::Ref<Engine::VirtualCamera> aimingCam;  // only its local pose is used
    // The physics layer the scene calls "CanHook": where looked-at enemies are searched.
    int canHookLayer = 8;
    float aimingDelayTime = 0.5f;
    Engine::AnimationCurve jumpCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    float shakeDuration = 0.5f;
    float shakeAmount = 0.7f;
    // How the shake fades over shakeDuration: amount × (time left ÷ duration) ^ decreaseFactor.
    float decreaseFactor = 1;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SwitchToAimingCam();
    void SwitchToCollectingCam();
    void TransitionFromAimingToCollecting();
    void ShakeCam();

    Engine::VirtualCamera* MainCam() const { return mainCam.Get(); }
    float RemainingShakeTime() const { return shakeTime; }
    float CurrentShakeAmount() const { return currentShakeAmount; }
    glm::vec3 CollectingPosition() const { return collectingPosition; }

private:
    static float LerpClamped(float a, float b, float t);
    void FindLookAt();

    static Engine::Ref<ThreePersonViewCam> s_Instance;

    Engine::Ref<Engine::VirtualCamera> mainCam;
    Engine::Ref<LazyTransform> pivotLazy;
    Engine::Ref<LazyTransform> mainCamLazy;
    Engine::Ref<LazyTransform> originalCamLazy;
    glm::vec3 collectingPosition{0};
    glm::quat collectingRotation{1, 0, 0, 0};
    float shakeTime = 0;
    float currentShakeAmount = 0;
    Engine::RoutineHandle pivotTransition;
    Engine::RoutineHandle camTransition;
};
