/*
 * Plays a cleaning pose on an animated figure and repeats it on the after-images that trail it. A
 * pose call goes through Perform, which sets the animator trigger, shows the matching prop and
 * then makes the same call on each listed after-image. LateUpdate moves the after-images towards
 * this object every frame, and enabling or disabling the object does the same to them. The
 * Animator reference is fetched in Awake and may stay null, in which case poses still switch props
 * but play no animation.
 */
#include "hotel/CleanerController.h"

#include <cstddef>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/render/ParticleSystem.h"

namespace Lodgecraft {

namespace {
bool Usable(const Engine::GameObject* go) { return go && !go->IsPendingDestroy(); }
}  // namespace

void CleanerController::Awake() {
    m_Animator = GetComponent<Engine::Animator>();
    if (!m_Animator) {
        Engine::Log::Warning("CleanerController on '{}' has no Animator on its object; add one so the double can "
                             "spray, sweep and fold",
                             name());
    }
}

void CleanerController::OnEnable() {
    for (const auto& shadow : shadowList) {
        if (CleanerController* s = shadow.Get(); s && s != this && Usable(&s->gameObject())) s->gameObject().SetActive(true);
    }
    // Puts the after-images on the spot at once; otherwise those after the first would glide in
    // from wherever they were last left.
    SnapShadows();
}

void CleanerController::OnDisable() {
    for (const auto& shadow : shadowList) {
        if (CleanerController* s = shadow.Get(); s && s != this && Usable(&s->gameObject())) s->gameObject().SetActive(false);
    }
}

void CleanerController::SnapShadows() {
    for (const auto& shadow : shadowList) {
        if (CleanerController* s = shadow.Get(); s && s != this) {
            s->transform().SetPositionAndRotation(transform().Position(), transform().Rotation());
        }
    }
}

void CleanerController::LateUpdate() {
    const float dt = scene().GetTime().DeltaTime();
    const glm::vec3 position = transform().Position();
    const glm::quat rotation = transform().Rotation();
    // Index 0 sits exactly on this object; with the default multiplier of 0.04, index 1 smooths
    // over 0.04 s and index 2 over 0.08 s.
    for (std::size_t k = 0; k < shadowList.size(); ++k) {
        CleanerController* s = shadowList[k].Get();
        if (!s || s == this) continue;
        glm::vec3 pos = position;
        if (k > 0) {
            // A fresh velocity every frame: each after-image lags by its own smoothing time.
            glm::vec3 velocity(0);
            pos = Engine::Math::SmoothDamp(s->transform().Position(), position, velocity,
                                           smoothTimeMultiplier * static_cast<float>(k), dt);
        }
        s->transform().SetPositionAndRotation(pos, rotation);
    }
}

void CleanerController::ShowProps(Tool tool) {
    // Both props are set on each call, so changing tools hides the previous one and Tool::None
    // hides both.
    if (Engine::GameObject* b = broom.Get()) b->SetActive(tool == Tool::Broom);
    if (Engine::GameObject* a = aerosol.Get()) a->SetActive(tool == Tool::Aerosol);
}

void CleanerController::Pose(const char* trigger, Tool tool) {
    if (Engine::Animator* a = m_Animator.Get()) a->SetTrigger(trigger);
    ShowProps(tool);
}

void CleanerController::Sweep() { Perform(&CleanerController::Sweep, "Sweep", Tool::Broom); }
void CleanerController::Spray() { Perform(&CleanerController::Spray, "Spray", Tool::Aerosol); }
void CleanerController::Fold() { Perform(&CleanerController::Fold, "Fold", Tool::None); }
void CleanerController::Idle() { Perform(&CleanerController::Idle, "Idle", Tool::None); }

// The action is a member pointer so that each after-image runs its own Perform, with its own
// animator, props, dust and list.
void CleanerController::Perform(void (CleanerController::*action)(), const char* trigger, Tool tool) {
    // An after-image listed back in its own chain must not pass the call round for ever.
    if (m_Performing) return;
    m_Performing = true;
    Pose(trigger, tool);
    if (tool == Tool::Broom) {
        if (Engine::ParticleSystem* fx = dustFX.Get()) fx->Play();
    }
    for (const auto& shadow : shadowList) {
        if (CleanerController* s = shadow.Get()) (s->*action)();
    }
    m_Performing = false;
}

void CleanerController::Run() {
    Pose("Idle", Tool::None);
    if (Engine::Animator* a = m_Animator.Get()) a->SetFloat("MovingBlendKey", 1.0f);
}

void CleanerController::PlaySprayFX() {
    if (Engine::ParticleSystem* fx = sprayFX.Get()) fx->Play();
}

}  // namespace Lodgecraft
