/*
 * Fades a floor disc and switches its sparkles according to whether a pile's total is above zero.
 * Start finds the pile and subscribes to its value changes, LateUpdate moves the level and writes
 * it to the disc, and OnDestroy ends the subscription. Once faded out over an empty pile,
 * LateUpdate stops its own frame calls, and the subscription resumes them.
 */
#include "idle_arcade/PileGlow.h"

#include <algorithm>
#include <cmath>

#include "idle_arcade/StuffBundleController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/EffectPresets.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShapeRenderer.h"

namespace IdleArcade {

PileGlow& PileGlow::Build(Engine::Scene& scene, Engine::Transform& pile, float radius) {
    auto scope = scene.Build();
    Engine::GameObject& glow = scene.CreateGameObject("Glow", &pile);
    glow.transform().SetLocalPosition({0, 0.015f, 0});
    auto& disc = glow.AddComponent<Engine::ShapeRenderer>();
    disc.shape = Engine::ShapeType::Disc;
    disc.size = glm::vec3(radius * 2, 0, radius * 2);
    disc.color = Engine::ColorFromHex(0xFFE27A, 0);
    disc.edgeSoftness = 0.85f;
    disc.unlit = true;
    disc.castShadows = false;
    Engine::GameObject& sparkleObject = scene.CreateGameObject("Sparkles", &glow.transform());
    sparkleObject.transform().SetLocalPosition({0, 0.2f, 0});
    auto& fx = sparkleObject.AddComponent<Engine::ParticleSystem>();
    Engine::EffectPresets::MoneySparkles(fx);
    fx.shapeRadius = radius * 0.55f;
    fx.playOnAwake = false;
    auto& g = glow.AddComponent<PileGlow>();
    g.disc = &disc;
    g.sparkles = &fx;
    return g;
}

void PileGlow::Start() {
    if (!bundle) bundle = GetComponentInParent<StuffBundleController>(true);
    if (StuffBundleController* b = bundle.Get()) {
        // Kept apart from the public `bundle`, which may be reassigned, so that OnDestroy
        // unsubscribes from the pile that holds the token.
        m_Watched = b;
        m_WakeToken = b->OnTotalValueChanged.Subscribe([this] {
            if (m_Asleep) WakeFrameCalls();
        });
    }
}

void PileGlow::OnDestroy() {
    if (StuffBundleController* b = m_Watched.Get()) b->OnTotalValueChanged.Unsubscribe(m_WakeToken);
}

void PileGlow::LateUpdate() {
    const float dt = scene().GetTime().DeltaTime();
    if (m_Asleep) {
        m_Asleep = false;
        // The sleep less this frame's dt, which is added just below: asleep from 10.0 to 12.5 with
        // dt 0.02 adds 2.48, then 0.02.
        m_Time += static_cast<float>(scene().GetTime().GameTimeExact() - m_SleptAt) - dt;
    }
    m_Time += dt;
    const StuffBundleController* b = bundle.Get();
    const bool full = b && b->TotalValue() > 0;
    // With fadeSeconds 0.4, a dt of 0.02 moves the level by 0.05, so a full fade takes 20 such
    // frames; zero or less switches at once.
    const float step = fadeSeconds > 0 ? dt / fadeSeconds : 1.0f;
    m_Level = std::clamp(m_Level + (full ? step : -step), 0.0f, 1.0f);
    if (Engine::ShapeRenderer* d = disc.Get()) {
        // Swings between 0.64 and 1, so at full level an opacity of 0.55 gives an alpha from 0.352
        // to 0.55.
        const float breathe = 0.82f + 0.18f * std::sin(m_Time * 3.0f);
        d->color.a = opacity * m_Level * breathe;
        d->visible = m_Level > 0;
    }
    Engine::ParticleSystem* fx = sparkles.Get();
    if (fx) {
        if (full && !fx->IsEmitting()) fx->Play();
        if (!full && fx->IsEmitting()) fx->Stop();
    }
    // Faded out over an empty pile: nothing changes until the pile's value does. Only a pile
    // that is watched wakes it.
    if (!full && m_Level <= 0 && m_Watched && m_Watched.Get() == b) {
        m_Asleep = true;
        m_SleptAt = scene().GetTime().GameTimeExact();
        SleepFrameCalls();
    }
}

}  // namespace IdleArcade
