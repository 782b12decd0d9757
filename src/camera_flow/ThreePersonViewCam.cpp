/*
 * Sets targets in Update and leaves the gliding to the LazyTransforms, which move the rig and the
 * pose object in their own LateUpdate. The main camera therefore copies the pose object as the
 * last chase step left it, plus any shake offset. The Switch and Transition methods do not touch
 * the main camera: they give the pose object a new target and change the delay times. Start has to
 * record the collecting pose before the first Update overwrites the main camera's local pose.
 */
#include "camera_flow/ThreePersonViewCam.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "camera_flow/LazyTransform.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "utils/CommonCoroutine.h"

Engine::Ref<ThreePersonViewCam> ThreePersonViewCam::s_Instance;

float ThreePersonViewCam::LerpClamped(float a, float b, float t) { return Engine::Math::Lerp(a, b, t); }

void ThreePersonViewCam::Awake() {
    // A second rig gives up before it caches anything, so the first one stays the instance.
    if (s_Instance && s_Instance.Get() != this) {
        scene().Destroy(&gameObject());
        return;
    }
    s_Instance = this;
    // The rig's virtual camera: the first one below it that is not the aiming pose.
    std::vector<Engine::VirtualCamera*> cameras = gameObject().GetComponentsInChildren<Engine::VirtualCamera>(true);
    for (Engine::VirtualCamera* camera : cameras) {
        if (camera != aimingCam.Get()) {
            mainCam = camera;
            break;
        }
    }
    pivotLazy = GetComponent<LazyTransform>();
    if (mainCam) mainCamLazy = mainCam->GetComponent<LazyTransform>();
    if (originalCam) originalCamLazy = originalCam->gameObject().GetComponent<LazyTransform>();
}

void ThreePersonViewCam::Start() {
    if (!mainCam) return;
    collectingPosition = mainCam->transform().LocalPosition();
    collectingRotation = mainCam->transform().LocalRotation();
}

void ThreePersonViewCam::OnDestroy() {
    // A duplicate that destroys itself also gets here and must not clear the reference to the live
    // rig.
    if (s_Instance.Get() == this) s_Instance = nullptr;
}

void ThreePersonViewCam::FindLookAt() {
    Engine::PhysicsWorld* physics = scene().GetSystem<Engine::PhysicsWorld>();
    // The layer becomes a shift count below, so it has to be within the valid range; layer 8 gives
    // the mask 256.
    if (!physics || canHookLayer < 0 || canHookLayer >= Engine::PhysicsWorld::kLayerCount) return;
    for (Engine::Collider* collider :
         physics->OverlapSphere(transform().Position(), kLookAtSearchRadius, 1 << canHookLayer)) {
        // Takes the first tagged collider the query returns, which need not be the nearest. Update
        // repeats the search each frame until one is found.
        if (collider->gameObject().CompareTag(kLookAtTag)) {
            lookAtObject = &collider->transform();
            return;
        }
    }
}

void ThreePersonViewCam::Update() {
    if (!lookAtObject) FindLookAt();
    Engine::Transform* follow = followObject.Get();
    LazyTransform* pivot = pivotLazy.Get();
    if (follow && pivot) {
        pivot->SetPosition(follow->Position());
        if (Engine::Transform* lookAt = lookAtObject.Get()) {
            glm::vec3 d = lookAt->Position() - follow->Position();
            d.y = 0;
            // Height was dropped, so the rig only turns about the vertical axis. Within 2 units
            // the last rotation target stays, which avoids wild turns and a zero direction when
            // the target is very close.
            if (glm::length(d) > 2.0f) pivot->SetRotation(Engine::Math::LookRotation(d));
        }
    }

    Engine::VirtualCamera* camera = mainCam.Get();
    Engine::Transform* pose = originalCam.Get();
    if (!camera || !pose) return;
    Engine::Transform& cam = camera->transform();
    if (shakeTime > 0) {
        // The offset is added to the pose object's position, not to the camera's own, so shaking
        // does not make the camera drift.
        cam.SetLocalPositionAndRotation(pose->LocalPosition() + scene().GetRandom().InsideUnitSphere() * currentShakeAmount,
                                        pose->LocalRotation());
        shakeTime -= scene().GetTime().DeltaTime();
        // Fades to nothing as the time runs out; decreaseFactor shapes the fade.
        const float left = shakeDuration > 0 ? std::max(shakeTime, 0.0f) / shakeDuration : 0.0f;
        // With duration 0.5, amount 0.7 and factor 1, 0.4 seconds left give 0.8 x 0.7 = 0.56. A
        // factor of 0 keeps the full amount until the time is up.
        currentShakeAmount = shakeAmount * std::pow(left, std::max(decreaseFactor, 0.0f));
    } else {
        shakeTime = 0;
        currentShakeAmount = 0;
        cam.SetLocalPositionAndRotation(pose->LocalPosition(), pose->LocalRotation());
    }
}

void ThreePersonViewCam::SwitchToAimingCam() {
    // The earlier routine also writes the pivot's delayTime, so two at once would fight over it.
    StopRoutine(pivotTransition);
    pivotTransition = StartRoutine(Quillon::CommonCoroutine::LerpFactor(2.0f, [this](float t) {
        // Shortens the delay from aimingDelayTime to 0.1 along the curve; with the default 0.5, a
        // curve value of 0.5 gives 0.3.
        if (LazyTransform* pivot = pivotLazy.Get()) pivot->delayTime = LerpClamped(aimingDelayTime, 0.1f, jumpCurve.Evaluate(t));
    }));
    LazyTransform* pose = originalCamLazy.Get();
    Engine::VirtualCamera* aiming = aimingCam.Get();
    if (!pose) return;
    pose->delayTime = 0.5f;
    if (aiming) {
        pose->SetLocalPosition(aiming->transform().LocalPosition());
        pose->SetLocalRotation(aiming->transform().LocalRotation());
    }
}

void ThreePersonViewCam::SwitchToCollectingCam() {
    // A zero delay makes the rig reach its target in a single late update, while the pose object
    // keeps its own delay.
    if (LazyTransform* pivot = pivotLazy.Get()) pivot->delayTime = 0;
    if (LazyTransform* pose = originalCamLazy.Get()) {
        pose->SetLocalPosition(collectingPosition);
        pose->SetLocalRotation(collectingRotation);
    }
}

void ThreePersonViewCam::TransitionFromAimingToCollecting() {
    StopRoutine(pivotTransition);
    StopRoutine(camTransition);
    camTransition = StartRoutine(Quillon::CommonCoroutine::LerpFactor(2.0f, [this](float t) {
        const float eased = jumpCurve.Evaluate(t);
        if (LazyTransform* pose = originalCamLazy.Get()) pose->delayTime = LerpClamped(aimingDelayTime, 0.0f, eased);
        // Starts from the pivot's present delay at each call, so the reductions compound: 0.1 at
        // eased 0.5 becomes 0.05, then at 0.75 becomes 0.0125.
        if (LazyTransform* pivot = pivotLazy.Get()) pivot->delayTime = LerpClamped(pivot->delayTime, 0.0f, eased);
    }));
    if (LazyTransform* pose = originalCamLazy.Get()) {
        pose->SetLocalPosition(collectingPosition);
        pose->SetLocalRotation(collectingRotation);
    }
}

void ThreePersonViewCam::ShakeCam() {
    // Restarts the shake at full strength; calls during a shake do not add up.
    shakeTime = shakeDuration;
    currentShakeAmount = shakeAmount;
}
