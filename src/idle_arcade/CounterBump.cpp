/*
 * Pulses a counter's scale on value changes. The subscription made in Awake calls Bump, which only
 * resets the clock; Update advances it and applies ScaleAt to the target.
 */
#include "idle_arcade/CounterBump.h"

#include <cmath>

#include "framework/persistent/PPrefInt.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace IdleArcade {

void CounterBump::Awake() {
    if (!value) return;
    m_Token = value->ValueChanged.Subscribe([this](const Quillon::PPrefInt::ValueChangedData&) { Bump(); });
    m_Subscribed = true;
}

void CounterBump::OnDestroy() {
    if (value && m_Subscribed) value->ValueChanged.Unsubscribe(m_Token);
    m_Subscribed = false;
}

float CounterBump::ScaleAt(float t) const {
    if (!(duration > 0) || t < 0 || t >= duration) return 1.0f;
    // Up fast, down slower: a sine's first half, its peak at a third of the bump.
    const float x = t / duration;
    // Maps the first third of the bump to 0..0.5 and the rest to 0.5..1. With the defaults, x =
    // 1/3 gives sin(pi/2) and the peak scale 1.14.
    const float shaped = x < 1.0f / 3.0f ? x * 1.5f : 0.5f + (x - 1.0f / 3.0f) * 0.75f;
    return 1.0f + amount * std::sin(3.14159265f * shaped);
}

void CounterBump::Bump() {
    // At a duration of 0.2, a change 0.05 s into a bump is ignored; from 0.1 s on it restarts.
    if (m_T < 0 || m_T >= duration * 0.5f) m_T = 0;
}

void CounterBump::Update() {
    if (m_T < 0) return;
    m_T += scene().GetTime().UnscaledDeltaTime();
    if (m_T >= duration) m_T = -1;
    const float s = m_T < 0 ? 1.0f : ScaleAt(m_T);
    if (s == m_Scale) return;
    m_Scale = s;
    if (Engine::Transform* t = target.Get()) t->SetLocalScale({s, s, 1});
}

}  // namespace IdleArcade
