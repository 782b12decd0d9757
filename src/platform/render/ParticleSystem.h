#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Random.h"
#include "platform/render/RenderComponent.h"

namespace Engine {

// A value drawn evenly between min and max for every new particle.
struct FloatRange {
    float min = 0;
    float max = 0;
    FloatRange() = default;
    FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads naturally
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
    float Sample(Random& random) const { return min == max ? min : random.Range(min, max); }
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 1;
};

// Where new particles start and which way they fly; "up" is the object's +Y.
enum class EmitterShape {
    Point,       // from the origin, within shapeAngle degrees of up (180: every direction)
    Sphere,      // inside shapeRadius, flying outwards
    Hemisphere,  // the upper half of Sphere
    Cone,        // from a disc of shapeRadius, spreading up to shapeAngle degrees from up
    Circle,      // from the rim of a circle of shapeRadius in XZ, flying outwards
    Box,         // inside shapeBoxSize, flying up
};

// The drawn look of one particle.
enum class ParticleShape { SoftCircle, Circle, Ring, Star, Heart, Square, Sparkle };

enum class SimulationSpace {
    Local,  // particles move with the object
    World,  // particles stay where they were emitted
};

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
    glm::vec3 position{0};  // in the simulation space
    glm::vec3 velocity{0};
    glm::vec4 color{1};     // start colour; the drawn colour is CurrentColor
    float age = 0;
    float lifetime = 1;
    float size = 1;         // start size; the drawn size is CurrentSize
    float rotation = 0;     // radians, in the view plane
    float angularVelocity = 0;
};

// A particle effect simulated on the CPU every drawn frame (after LateUpdate of the frame's
// scripts); in frames that nothing draws, every tenth of a second. The renderer draws the
// particles as camera-facing sprites. Fields are editor-set; change them before Play for a clean start.
class ParticleSystem : public RenderComponent {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 1;     // length of one cycle (bursts repeat per cycle)
    float startDelay = 0;
    FloatRange startLifetime{1};
    FloatRange startSpeed{1, 2};
    FloatRange startSize{0.2f, 0.3f};
    FloatRange startRotation{0};        // degrees
    FloatRange angularVelocity{0};      // degrees per second
    glm::vec4 startColor{1};
    glm::vec4 startColor2{1};           // each particle's colour is drawn between startColor and this
    bool randomColorBetween = false;
    glm::vec4 endColorMultiplier{1, 1, 1, 0};  // colour x this at the end of life (fades out by default)
    float fadeInTime = 0.1f;            // share of life over which alpha rises from 0
    float startSizeMultiplier = 1;      // size over life: from this ...
    float endSizeMultiplier = 1;        // ... to this
    float emissionRate = 10;            // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    EmitterShape shape = EmitterShape::Cone;
    float shapeRadius = 0.3f;
    float shapeAngle = 25;              // degrees
    glm::vec3 shapeBoxSize{1};
    float gravityModifier = 0;          // times 9.81 m/s^2 downwards
    float drag = 0;                     // share of speed lost per second
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 500;
    ParticleShape particleShape = ParticleShape::SoftCircle;
    bool additive = false;              // adds light instead of covering (glows, sparkles)
    std::uint32_t randomSeed = 0;       // 0: derived from the object's name and place; a change applies at the next Play

    bool WantsFrameCalls() const override { return true; }
    void ReserveStorage() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Starts a cycle (restarts emission after a Stop); does nothing while already emitting.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits now, playing or not.
    void Emit(int count);
    // Advances by dt seconds: what LateUpdate does with the frame's delta time.
    void Simulate(float dt);

    // True from Play until Stop, or until a non-looping cycle has ended and its particles died.
    bool IsPlaying() const { return m_Playing; }
    bool IsEmitting() const { return m_Playing && m_Emitting; }
    // Playing, or particles still alive.
    bool IsAlive() const { return m_Playing || !m_Particles.empty(); }
    int ParticleCount() const { return static_cast<int>(m_Particles.size()); }
    const std::vector<Particle>& Particles() const { return m_Particles; }
    // Seconds into the current cycle.
    float PlaybackTime() const { return m_Time; }

    glm::vec4 CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    // A particle's position in world space.
    glm::vec3 WorldPosition(const Particle& p) const;
    Bounds WorldBounds() const override;

private:
    void PlaySelf();
    void StopSelf(ParticleStopBehavior behavior);
    void EmitOne();
    void EnsureSeeded();

    std::vector<Particle> m_Particles;
    Random m_Random;
    bool m_Seeded = false;
    std::uint32_t m_SeedUsed = 0;
    bool m_Playing = false;
    bool m_Emitting = false;
    float m_Time = 0;
    float m_DelayLeft = 0;
    float m_EmitAccumulator = 0;
    std::vector<bool> m_BurstFired;
    // Frames that nothing draws are simulated together, at most this far apart.
    static constexpr float kUndrawnStep = 0.1f;
    float m_UndrawnTime = 0;  // not yet simulated
};

}  // namespace Engine
