/*
 * Moves and emits particles on the CPU and works out their drawn colour, size and bounds. PlaySelf
 * arms the cycle clock, delay and burst flags; LateUpdate then hands frame time to Simulate, which
 * ages and moves the live particles before it advances the clock and calls Emit for rate and
 * bursts. Playing state and live particles are separate, so a stopped effect keeps moving what is
 * left until it dies.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Engine {

namespace {
constexpr float kGravity = 9.81f;

// The hash goes in as well as out, so calls chain over several pieces of data, as EnsureSeeded
// does with name and position.
std::uint32_t Fnv(std::uint32_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// A direction within `angle` radians of +Y, evenly over the cap of the sphere.
glm::vec3 InCone(Random& random, float angle) {
    // Drawing the height evenly, not the angle, makes the spread even, since a sphere's area
    // between two heights depends only on their difference. An angle of 60 degrees draws y from
    // 0.5 to 1.
    const float cosMax = std::cos(std::clamp(angle, 0.0f, glm::pi<float>()));
    const float y = random.Range(cosMax, 1.0f);
    const float phi = random.Range(0.0f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.0f, 1 - y * y));
    return glm::vec3(r * std::cos(phi), y, r * std::sin(phi));
}
}  // namespace

void ParticleSystem::EnsureSeeded() {
    // With an unchanged seed a replay continues the random sequence instead of repeating it.
    if (m_Seeded && randomSeed == m_SeedUsed) return;
    m_Seeded = true;
    m_SeedUsed = randomSeed;
    std::uint32_t seed = randomSeed;
    if (seed == 0) {
        // Stable from run to run, different between effects: no draw from the game's generator.
        const std::string& name = gameObject().Name();
        seed = Fnv(2166136261u, name.data(), name.size());
        const glm::vec3 p = transform().Position();
        seed = Fnv(seed, &p, sizeof(p));
        if (seed == 0) seed = 1;
    }
    m_Random.SetSeed(seed);
}

void ParticleSystem::ReserveStorage() {
    // Storage for the most it may hold, made with the object: effects start and stop all game long.
    m_Particles.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, 2000)));
    m_BurstFired.reserve(bursts.size());
}

void ParticleSystem::Awake() {
    EnsureSeeded();
    ReserveStorage();  // fields changed since the object was built
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() { StopSelf(ParticleStopBehavior::StopEmittingAndClear); }

void ParticleSystem::LateUpdate() {
    // Stopped with nothing left to move: Simulate would do nothing until Play or Emit.
    if (!m_Playing && m_Particles.empty()) {
        // Drops leftover time so the next Play doesn't open with a catch-up; PlaySelf and Emit
        // wake the calls again.
        m_UndrawnTime = 0;
        SleepFrameCalls();
        return;
    }
    float dt = scene().GetTime().DeltaTime();
    if (!scene().IsDrawn()) {
        // Nobody sees the particles (a headless run, a fast-forward): move them in coarse steps.
        // Nothing of the game reads them, and the effect keeps its rate, cycles and bursts.
        if (dt > 0) m_UndrawnTime += dt;
        // With frames of 0.03 s the fourth brings the sum to 0.12, and all of it is simulated as
        // one step.
        if (m_UndrawnTime < kUndrawnStep) return;
        dt = m_UndrawnTime;
        m_UndrawnTime = 0;
    } else if (m_UndrawnTime > 0) {
        dt += m_UndrawnTime;  // the first drawn frame catches up
        m_UndrawnTime = 0;
    }
    Simulate(dt);
}

namespace {
// The systems under an object, into a list kept between calls (effects start and stop often).
// Playing or stopping one system never plays or stops others, so the list is never in use twice.
std::vector<ParticleSystem*>& SystemsUnder(const GameObject& object, bool includeInactive) {
    thread_local std::vector<ParticleSystem*> systems;
    systems.clear();
    object.GetComponentsInChildren(systems, includeInactive);
    return systems;
}
}  // namespace

void ParticleSystem::Play(bool withChildren) {
    PlaySelf();
    if (!withChildren) return;
    // Inactive children are left out here, while Stop and Clear reach them too.
    for (ParticleSystem* child : SystemsUnder(gameObject(), false)) {
        if (child != this) child->PlaySelf();
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    StopSelf(behavior);
    if (!withChildren) return;
    for (ParticleSystem* child : SystemsUnder(gameObject(), true)) {
        if (child != this) child->StopSelf(behavior);
    }
}

void ParticleSystem::Clear(bool withChildren) {
    m_Particles.clear();
    if (!withChildren) return;
    for (ParticleSystem* child : SystemsUnder(gameObject(), true)) {
        if (child != this) child->m_Particles.clear();
    }
}

void ParticleSystem::PlaySelf() {
    // A stopped system, or one whose single cycle has ended, gets past this and restarts from time
    // zero, keeping its live particles.
    if (m_Playing && m_Emitting) return;
    EnsureSeeded();
    m_Playing = true;
    m_Emitting = true;
    WakeFrameCalls();
    m_Time = 0;
    m_DelayLeft = std::max(startDelay, 0.0f);
    m_EmitAccumulator = 0;
    m_BurstFired.assign(bursts.size(), false);
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
    // IsPlaying turns false at once, even with particles left; IsAlive still counts those.
    m_Playing = false;
    m_Emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) m_Particles.clear();
}

void ParticleSystem::Emit(int count) {
    // Only the first seeding happens here; a changed randomSeed waits for PlaySelf, so a running
    // effect isn't reseeded midway.
    if (!m_Seeded) EnsureSeeded();
    // LateUpdate may have gone to sleep while stopped and empty; unwoken, it would not move or
    // retire the new particles.
    if (count > 0) WakeFrameCalls();
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // When full, the new particle is dropped and no older one makes room.
    if (static_cast<int>(m_Particles.size()) >= std::max(maxParticles, 0)) return;
    Random& r = m_Random;
    glm::vec3 pos(0), dir(0, 1, 0);
    const float radius = std::max(shapeRadius, 0.0f);
    const float angle = glm::radians(shapeAngle);
    switch (shape) {
        case EmitterShape::Point: dir = InCone(r, angle); break;
        case EmitterShape::Sphere:
        case EmitterShape::Hemisphere: {
            dir = r.OnUnitSphere();
            if (shape == EmitterShape::Hemisphere) dir.y = std::abs(dir.y);
            // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a
            // draw of 0.125 lands at half the radius.
            pos = dir * radius * std::cbrt(r.Value01());
            break;
        }
        case EmitterShape::Cone: {
            const float phi = r.Range(0.0f, glm::two_pi<float>());
            // The square root spreads starts evenly over the disc: a draw of 0.25 gives half the
            // radius. The same share scales the tilt, so with 25 degrees that particle leans 12.5
            // and one at the centre flies straight up.
            const float along = std::sqrt(r.Value01());
            pos = glm::vec3(std::cos(phi), 0, std::sin(phi)) * (radius * along);
            const float tilt = angle * along;
            dir = glm::vec3(std::cos(phi) * std::sin(tilt), std::cos(tilt), std::sin(phi) * std::sin(tilt));
            break;
        }
        case EmitterShape::Circle: {
            const float phi = r.Range(0.0f, glm::two_pi<float>());
            dir = glm::vec3(std::cos(phi), 0, std::sin(phi));
            pos = dir * radius;
            break;
        }
        case EmitterShape::Box:
            pos = (glm::vec3(r.Value01(), r.Value01(), r.Value01()) - 0.5f) * shapeBoxSize;
            dir = glm::vec3(0, 1, 0);
            break;
    }
    Particle p;
    const float speed = startSpeed.Sample(r);
    // World particles take the object's pose now and keep it; local ones stay untransformed until
    // WorldPosition reads them.
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // The floor keeps age / lifetime in CurrentColor and CurrentSize from dividing by zero.
    p.lifetime = std::max(startLifetime.Sample(r), 1e-3f);
    p.size = std::max(startSize.Sample(r), 0.0f);
    p.rotation = glm::radians(startRotation.Sample(r));
    p.angularVelocity = glm::radians(angularVelocity.Sample(r));
    // One draw serves all four channels, so the result lies on the line between the two colours.
    p.color = randomColorBetween ? startColor + (startColor2 - startColor) * r.Value01() : startColor;
    m_Particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    // The negated test also turns away NaN.
    if (!(dt > 0)) return;
    // Age and move what exists.
    const glm::vec3 gravity(0, -kGravity * gravityModifier, 0);
    glm::vec3 localGravity = gravity;
    // Local velocities use the object's axes, so gravity is turned into them and still pulls
    // towards world down on a tilted object.
    if (simulationSpace == SimulationSpace::Local) localGravity = transform().InverseTransformDirection(gravity);
    // Drag 2 over 0.1 s keeps 0.8 of the speed; the clamp makes a long step stop particles rather
    // than reverse them.
    const float keep = std::clamp(1 - drag * dt, 0.0f, 1.0f);
    // Survivors move down over the dead in order; alive never passes i, so no unread particle is
    // overwritten.
    std::size_t alive = 0;
    for (std::size_t i = 0; i < m_Particles.size(); ++i) {
        Particle p = m_Particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + localGravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        m_Particles[alive++] = p;
    }
    m_Particles.resize(alive);

    if (m_Playing && m_Emitting) {
        float step = dt;
        // The delay takes only its share: 0.04 s left in a 0.1 s step leaves 0.06 s for emission.
        if (m_DelayLeft > 0) {
            const float wait = std::min(m_DelayLeft, step);
            m_DelayLeft -= wait;
            step -= wait;
        }
        // A zero duration would give empty slices that never use up the step, and a looping effect
        // would hang here.
        const float cycle = std::max(duration, 1e-3f);
        while (step > 0 && m_Emitting) {
            // Steps are cut where cycles end: at 0.9 of a 1 s cycle, a 0.3 s step becomes slices
            // of 0.1 and 0.2.
            const float slice = std::min(step, cycle - m_Time);
            const float from = m_Time;
            m_Time += slice;
            step -= slice;
            m_EmitAccumulator += std::max(emissionRate, 0.0f) * slice;
            // Fractions carry over: rate 10 adds 0.16 per 0.016 s step, so the seventh reaches
            // 1.12, emits one and leaves 0.12.
            const int count = static_cast<int>(std::min(m_EmitAccumulator, static_cast<float>(std::max(maxParticles, 0))));
            m_EmitAccumulator -= static_cast<float>(count);
            Emit(count);
            for (std::size_t b = 0; b < bursts.size() && b < m_BurstFired.size(); ++b) {
                // Neighbouring slices both match a burst on their shared edge; the flag lets it
                // fire once per cycle.
                if (!m_BurstFired[b] && bursts[b].time >= from - 1e-6f && bursts[b].time <= m_Time + 1e-6f) {
                    m_BurstFired[b] = true;
                    Emit(bursts[b].count);
                }
            }
            if (m_Time >= cycle - 1e-6f) {
                if (loop) {
                    m_Time = 0;
                    m_BurstFired.assign(bursts.size(), false);
                } else {
                    m_Emitting = false;
                }
            }
        }
    }
    if (m_Playing && !m_Emitting && m_Particles.empty()) m_Playing = false;
}

glm::vec4 ParticleSystem::CurrentColor(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // The multiplier blends in from 1: with an end alpha of 0, half of life leaves half the alpha.
    glm::vec4 c = p.color * (glm::vec4(1) + (endColorMultiplier - glm::vec4(1)) * t);
    if (fadeInTime > 0 && t < fadeInTime) c.a *= t / fadeInTime;
    return c;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * (startSizeMultiplier + (endSizeMultiplier - startSizeMultiplier) * t);
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

Bounds ParticleSystem::WorldBounds() const {
    // Without this, the inverted starting extremes below would be returned as the box.
    if (m_Particles.empty()) return Bounds{};
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Particle& p : m_Particles) {
        const glm::vec3 w = WorldPosition(p);
        const float s = CurrentSize(p) * 0.5f;
        lo = glm::min(lo, w - glm::vec3(s));
        hi = glm::max(hi, w + glm::vec3(s));
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace Engine
