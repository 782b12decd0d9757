/*
 * Runs its animations through one shared scaling routine and chains them by completion callbacks.
 * Awake hides the parts; PlayAnimation starts walls and floor side by side, the end of the floor
 * starts all the furniture, and each finished piece refreshes the room's light. The entry point
 * has its own path with a single routine handle, so that showing and hiding replace each other.
 */
#include "hotel/RoomAnimation.h"

#include "hotel/RoomLightController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "utils/AnimationConfig.h"

namespace Lodgecraft {

void RoomAnimation::Awake() {
    roomLightController = GetComponentInParent<RoomLightController>(true);
    for (auto* object : {wallGroup.Get(), floor.Get(), entryPoint.Get()}) {
        if (object) object->SetActive(false);
    }
    for (auto& stuff : stuffs) {
        if (stuff) stuff->SetActive(false);
    }
}

glm::vec3 RoomAnimation::ScaleAt(const glm::vec3& scaleVector, const Quillon::Utils::AnimationConfig* config, float t) {
    // Without a config the factor is 1, the full scale. For the walls, (0, 1, 0) at a factor of
    // 0.5 gives (0, 0.5, 0), which the loop turns into (1, 0.5, 1).
    const float a = config ? config->curve.Evaluate(t) * config->coefficient : 1.0f;
    glm::vec3 scale = scaleVector * a;
    for (int i = 0; i < 3; ++i) {
        if (scale[i] == 0.0f) scale[i] = 1.0f;
    }
    return scale;
}

Engine::Routine RoomAnimation::CR_ScaleAnimation(Engine::Ref<Engine::GameObject> target, glm::vec3 scaleVector,
                                                 std::shared_ptr<const Quillon::Utils::AnimationConfig> config,
                                                 std::function<void()> completion) {
    if (Engine::GameObject* object = target.Get()) object->SetActive(true);
    float t = 0;
    while (t < 1.0f) {
        const float duration = config ? config->duration : 0.0f;
        // No config or a zero duration finishes in one step. The last t is not clamped: 0.2 s
        // frames over 0.5 s give 0.4, 0.8 and 1.2, so the curve is also evaluated past 1.
        t = duration > 0 ? t + scene().GetTime().DeltaTime() / duration : 1.0f;
        // Looked up again each frame because the target may vanish meanwhile; time then runs on
        // and the completion still fires, so the chain does not stall.
        if (Engine::GameObject* object = target.Get()) object->transform().SetLocalScale(ScaleAt(scaleVector, config.get(), t));
        co_await Engine::NextFrame{};
    }
    if (completion) completion();
}

void RoomAnimation::PlayAnimation() {
    StartRoutine(CR_ScaleAnimation(wallGroup, glm::vec3(0, 1, 0), wallAnimationConfig, {}));
    StartRoutine(CR_ScaleAnimation(floor, glm::vec3(1), floorAnimationConfig, [this] { OnFloorShown(); }));
}

void RoomAnimation::OnFloorShown() {
    for (auto& stuff : stuffs) {
        StartRoutine(CR_ScaleAnimation(stuff, glm::vec3(1), stuffAnimationConfig, [this] { OnStuffShown(); }));
    }
}

// Runs once per piece. The first call sets the flag, and later ones only refresh the light.
void RoomAnimation::OnStuffShown() {
    RoomLightController* light = roomLightController.Get();
    if (!light) return;
    if (!light->IsUnlockedRoom()) light->SetIsUnlockedRoom(true);
    light->UpdateLight();
}

void RoomAnimation::SetEntryPointCollider(bool on) {
    Engine::GameObject* object = entryPoint.Get();
    if (!object) return;
    m_Colliders.clear();
    object->GetComponents(m_Colliders);
    // Switching a collider only (un)registers it with the physics world: nothing calls back here.
    for (Engine::Collider* collider : m_Colliders) collider->SetEnabled(on);
}

Engine::Routine RoomAnimation::CR_EntryPoint(std::shared_ptr<const Quillon::Utils::AnimationConfig> config, bool colliderOn) {
    // The collider keeps its former state until the scaling has ended, both when showing and when
    // hiding.
    co_await CR_ScaleAnimation(entryPoint, glm::vec3(1), config, {});
    SetEntryPointCollider(colliderOn);
}

void RoomAnimation::ShowEntryPoint() {
    // Without this stop, an earlier run would keep writing the same scale and could switch the
    // collider last, against the newer request.
    StopRoutine(m_EntryPointRoutine);
    if (Engine::GameObject* object = entryPoint.Get()) object->SetActive(true);
    m_EntryPointRoutine = StartRoutine(CR_EntryPoint(stuffAnimationConfig, true));
}

void RoomAnimation::HideEntryPoint() {
    StopRoutine(m_EntryPointRoutine);
    // Hiding works through scale and collider; the object itself stays active afterwards.
    if (Engine::GameObject* object = entryPoint.Get()) object->SetActive(true);
    m_EntryPointRoutine = StartRoutine(CR_EntryPoint(hideStuffAnimationConfig, false));
}

}  // namespace Lodgecraft
