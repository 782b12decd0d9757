#include "idle_arcade/UnlockableSlot.h"

#include <algorithm>

#include "idle_arcade/CircleProgressUI.h"
#include "idle_arcade/SaturatingInt.h"
#include "idle_arcade/TextBasedOnIntUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StoreCommitSystem.h"
#include "utils/AnimationConfig.h"
#include "utils/SceneObjectExt.h"

namespace IdleArcade {

void UnlockableSlot::Awake() {
    if (Engine::Collider* trigger = SceneObjectExt::FirstTrigger(gameObject())) m_Collider = trigger;
}

Engine::KeyValueStore* UnlockableSlot::Store() {
    if (!store) {
        if (auto* commit = scene().GetSystem<Engine::StoreCommitSystem>()) store = &commit->Store();
    }
    if (!store && !m_WarnedNoStore) {
        m_WarnedNoStore = true;
        Engine::Log::Warning("UnlockableSlot '{}' finds no store and cannot keep its price: add a StoreCommitSystem "
                             "to the scene or set its store",
                             name());
    }
    return store;
}

void UnlockableSlot::Init(int initialValue) {
    currentValue = initialValue;
    m_FullPrice = initialValue;
    if (TextBasedOnIntUI* text = moneyText.Get()) text->SetText(initialValue);
    ShowPaidShare();
}

float UnlockableSlot::PaidShare() const {
    if (m_FullPrice <= 0) return currentValue <= 0 ? 1.0f : 0.0f;
    return std::clamp(1.0f - static_cast<float>(std::max(currentValue, 0)) / static_cast<float>(m_FullPrice), 0.0f, 1.0f);
}

void UnlockableSlot::ShowPaidShare() {
    Lodgecraft::CircleProgressUI* fill = paidFill.Get();
    if (!fill) return;
    const float share = PaidShare();
    fill->SetCoreImageFillAmount(share);
    // Shown once paying has begun and until the spot has shrunk away: an untouched or opened spot
    // draws nothing for it (a canvas shrunk to nothing still costs a draw).
    const bool shown = share > 0 && !m_HidingDone;
    if (fill->gameObject().ActiveSelf() != shown) fill->gameObject().SetActive(shown);
}

void UnlockableSlot::OnEnable() {
    // Hidden while shrinking: the shrink was stopped with the object's routines and goes on now.
    if (m_Unlocked && !m_HidingDone) ScaleObject(container.Get(), hidingScaleAnimationConfig, true);
}

void UnlockableSlot::Start() {
    Engine::KeyValueStore* s = Store();
    const int stored = s ? s->GetInt(name(), currentValue) : currentValue;
    if (m_FullPrice <= 0) m_FullPrice = std::max(currentValue, stored);
    SetCurrentValue(stored);
    if (TextBasedOnIntUI* text = moneyText.Get()) text->SetText(currentValue);
    // A slot whose price is already nothing is open from the start, stored or not.
    if (currentValue <= 0 && !m_Unlocked) Unlock();
    ShowPaidShare();
    m_Started = true;
}

int UnlockableSlot::StoredValue() const {
    return AddSaturated(currentValue, -static_cast<std::int64_t>(m_PendingValue));
}

void UnlockableSlot::StoreValue() {
    if (Engine::KeyValueStore* s = Store()) s->SetInt(name(), StoredValue());
}

void UnlockableSlot::AddPendingValue(int value) {
    if (value == 0) return;
    m_PendingValue = AddSaturated(m_PendingValue, value);
    StoreValue();
}

void UnlockableSlot::SetCurrentValue(int value) {
    if (value == currentValue) return;
    currentValue = value;
    StoreValue();
    if (TextBasedOnIntUI* text = moneyText.Get()) text->SetTextGradually(currentValue);
    ShowPaidShare();
    if (currentValue <= 0 && !m_Unlocked) {
        Unlock();
        // Paid off now, before the player's eyes: pop. One stored as paid opens quietly.
        if (Engine::ParticleSystem* fx = unlockFX.Get(); fx && m_Started) fx->Play();
    }
}

void UnlockableSlot::Unlock() {
    m_Unlocked = true;
    if (Engine::Collider* collider = m_Collider.Get()) collider->SetEnabled(false);
    ScaleObject(container.Get(), hidingScaleAnimationConfig, true);
}

void UnlockableSlot::TriggerEnter(Engine::GameObject&) {
    // Once unlocking, the container's shrink must run to its end: it raises OnHidingCanvasDone.
    if (m_Unlocked) return;
    ScaleObject(centerGroup.Get(), scaleUpAnimationConfig, false);
}

void UnlockableSlot::TriggerExit(Engine::GameObject&) {
    if (m_Unlocked) return;
    ScaleObject(centerGroup.Get(), scaleDownAnimationConfig, false);
}

void UnlockableSlot::ScaleObject(Engine::GameObject* object,
                                 std::shared_ptr<const Quillon::Utils::AnimationConfig> config, bool raiseHidingDone) {
    StopRoutine(m_ScaleRoutine);
    if (!gameObject().ActiveInHierarchy()) {
        // No routine can run here: land on the end at once.
        if (raiseHidingDone) RaiseHidingDone();
        return;
    }
    m_ScaleRoutine = StartRoutine(CR_ScaleObject(object, std::move(config), raiseHidingDone));
}

Engine::Routine UnlockableSlot::CR_ScaleObject(Engine::Ref<Engine::GameObject> object,
                                               std::shared_ptr<const Quillon::Utils::AnimationConfig> config,
                                               bool raiseHidingDone) {
    // The shrink goes on from where a hiding stopped it; the pops start over.
    float t = raiseHidingDone ? m_HidingT : 0.0f;
    while (t < 1.0f) {
        const float duration = config ? config->duration : 0.0f;
        t = duration > 0 ? t + scene().GetTime().DeltaTime() / duration : 1.0f;
        if (raiseHidingDone) m_HidingT = t;
        const float s = config ? config->curve.Evaluate(t) * config->coefficient : 1.0f;
        if (Engine::GameObject* o = object.Get()) o->transform().SetLocalScale(glm::vec3(s));
        co_await Engine::NextFrame{};
    }
    if (raiseHidingDone) RaiseHidingDone();
}

void UnlockableSlot::RaiseHidingDone() {
    if (m_HidingDone) return;
    m_HidingDone = true;
    ShowPaidShare();
    OnHidingCanvasDone.Invoke();
}

}  // namespace IdleArcade
