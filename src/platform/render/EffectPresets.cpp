/*
 * Turns named looks into settings on a ParticleSystem. Each preset builds a Look that names just
 * the fields it changes and hands it to Apply, which copies the whole Look onto the effect, so one
 * preset can replace another without leftovers. The presets keep no state and do not start the
 * effect. Their designated initialisers must follow the order in which Look declares its fields,
 * so moving a field there means reordering the presets too.
 */
#include "platform/render/EffectPresets.h"

#include <vector>

#include "platform/render/ColorUtils.h"
#include "platform/render/ParticleSystem.h"

namespace Engine {

namespace {

// Every field a preset decides. A preset names only what differs from these (the effect's own
// defaults, and what most of the game's effects share), and Apply writes all of them: a look set
// over another one keeps nothing of it.
struct Look {
    bool loop = true;
    float duration = 1;
    EmitterShape shape = EmitterShape::Cone;
    float shapeRadius = 0.3f;
    float shapeAngle = 25;
    glm::vec3 shapeBoxSize{1};
    // At 0 the bursts are the sole source of particles, as in Dust and UnlockBurst.
    float emissionRate = 0;
    std::vector<ParticleBurst> bursts;
    FloatRange startLifetime{1};
    FloatRange startSpeed{1, 2};
    FloatRange startSize{0.2f, 0.3f};
    FloatRange startRotation{0};
    FloatRange angularVelocity{0};
    float startSizeMultiplier = 1;
    float endSizeMultiplier = 1;
    glm::vec4 startColor{1};
    // The default is white, so a preset that sets startColor alone would get colours anywhere
    // between that colour and white.
    glm::vec4 startColor2{1};  // each particle's colour is drawn between the two
    float gravityModifier = 0;
    float drag = 0;
    ParticleShape particleShape = ParticleShape::SoftCircle;
    bool additive = false;
    SimulationSpace simulationSpace = SimulationSpace::World;
};

// Takes the Look by value, so a preset can pass a temporary and the burst list can be moved out of
// it. A field added to Look needs its own line here, or the value a preset gives it is silently
// lost.
void Apply(ParticleSystem& fx, Look look) {
    fx.loop = look.loop;
    fx.duration = look.duration;
    fx.shape = look.shape;
    fx.shapeRadius = look.shapeRadius;
    fx.shapeAngle = look.shapeAngle;
    fx.shapeBoxSize = look.shapeBoxSize;
    fx.emissionRate = look.emissionRate;
    // The Look is this function's own copy, so emptying its list affects nobody else, and bursts
    // of an earlier look are replaced, not added to.
    fx.bursts = std::move(look.bursts);
    fx.startLifetime = look.startLifetime;
    fx.startSpeed = look.startSpeed;
    fx.startSize = look.startSize;
    fx.startRotation = look.startRotation;
    fx.angularVelocity = look.angularVelocity;
    fx.startSizeMultiplier = look.startSizeMultiplier;
    fx.endSizeMultiplier = look.endSizeMultiplier;
    fx.startColor = look.startColor;
    fx.startColor2 = look.startColor2;
    // Not a field of Look: every preset relies on the range between its two colours. For a single
    // flat colour, set both to the same value.
    fx.randomColorBetween = true;
    fx.gravityModifier = look.gravityModifier;
    fx.drag = look.drag;
    fx.particleShape = look.particleShape;
    fx.additive = look.additive;
    fx.simulationSpace = look.simulationSpace;
}

}  // namespace

// Gravity and drag stay at 0, so a heart keeps its start speed: it travels between 0.6 x 1.2 =
// 0.72 and 1.0 x 1.8 = 1.8 units. The small rotation range keeps hearts nearly upright.
void EffectPresets::Hearts(ParticleSystem& fx) {
    Apply(fx, {.duration = 1.5f,
               .shapeRadius = 0.5f,
               .shapeAngle = 20,
               .emissionRate = 5,
               .bursts = {{0, 3}},
               .startLifetime = {1.2f, 1.8f},
               .startSpeed = {0.6f, 1.0f},
               .startSize = {0.35f, 0.55f},
               .startRotation = {-15, 15},
               .endSizeMultiplier = 1.3f,
               .startColor = ColorFromHex(0xFF5C8D),
               .startColor2 = ColorFromHex(0xFF8FB1),
               .particleShape = ParticleShape::Heart});
}

// The duration is 60 / 120 = 0.5 seconds, so another tempo needs another duration. Particles live
// up to 1.2 seconds, longer than a loop, so stars from up to three beats (0, 0.5 and 1.0) are in
// the air together.
void EffectPresets::PartyNotes(ParticleSystem& fx) {
    Apply(fx, {.duration = 0.5f,  // a burst on every beat at 120 a minute
               .shape = EmitterShape::Hemisphere,
               .shapeRadius = 0.4f,
               .emissionRate = 6,
               .bursts = {{0, 4}},
               .startLifetime = {0.7f, 1.2f},
               .startSpeed = {1.2f, 2.2f},
               .startSize = {0.25f, 0.45f},
               .angularVelocity = {-180, 180},
               .startColor = ColorFromHex(0x7C5CFF),
               .startColor2 = ColorFromHex(0xFFD54F),
               .gravityModifier = 0.15f,
               .drag = 0.8f,
               .particleShape = ParticleShape::Star});
}

// The size multiplier goes from 0.6 to 1.8, so a puff grows threefold as it thins out. The
// slightly negative gravity lets it drift up, and the drag soon stops its outward push.
void EffectPresets::Dust(ParticleSystem& fx) {
    Apply(fx, {.loop = false,
               .duration = 0.4f,
               .shape = EmitterShape::Circle,
               .shapeRadius = 0.35f,
               .bursts = {{0, 10}},
               .startLifetime = {0.5f, 0.9f},
               .startSpeed = {0.4f, 0.9f},
               .startSize = {0.25f, 0.45f},
               .startSizeMultiplier = 0.6f,
               .endSizeMultiplier = 1.8f,
               .startColor = ColorFromHex(0xCFC6B6, 0.8f),
               .startColor2 = ColorFromHex(0xE8E1D3, 0.7f),
               .gravityModifier = -0.03f,
               .drag = 2});
}

// The shape is left at the default cone, narrowed from 25 to 12 degrees. There is no burst:
// particles come steadily for 0.6 seconds, and the last can live 0.6 more, so the mist may linger
// until about 1.2 seconds.
void EffectPresets::Spray(ParticleSystem& fx) {
    Apply(fx, {.loop = false,
               .duration = 0.6f,
               .shapeRadius = 0.03f,
               .shapeAngle = 12,
               .emissionRate = 60,
               .startLifetime = {0.35f, 0.6f},
               .startSpeed = {2.5f, 3.5f},
               .startSize = {0.08f, 0.14f},
               .startSizeMultiplier = 0.6f,
               .endSizeMultiplier = 3.0f,
               .startColor = ColorFromHex(0xBFE8FF, 0.8f),
               .startColor2 = ColorFromHex(0xFFFFFF, 0.6f),
               .drag = 3});
}

// The one preset simulated in local space, so sparkles already in the air move along with their
// object; the others leave theirs behind in the world.
void EffectPresets::MoneySparkles(ParticleSystem& fx) {
    Apply(fx, {.shape = EmitterShape::Circle,
               .shapeRadius = 0.6f,
               .emissionRate = 8,
               .bursts = {{0, 2}},
               .startLifetime = {0.6f, 1.0f},
               .startSpeed = {0.4f, 0.9f},
               .startSize = {0.22f, 0.4f},
               .angularVelocity = {-90, 90},
               .startColor = ColorFromHex(0xFFF1A6),
               .startColor2 = ColorFromHex(0xFFD54F),
               .particleShape = ParticleShape::Sparkle,
               .additive = true,
               .simulationSpace = SimulationSpace::Local});
}

// All the stars come from the single burst. They start fast, then drag slows them while gravity
// pulls them down.
void EffectPresets::UnlockBurst(ParticleSystem& fx) {
    Apply(fx, {.loop = false,
               .duration = 0.8f,
               .shape = EmitterShape::Hemisphere,
               .shapeRadius = 0.8f,
               .bursts = {{0, 28}},
               .startLifetime = {0.6f, 1.1f},
               .startSpeed = {2.0f, 4.0f},
               .startSize = {0.25f, 0.5f},
               .angularVelocity = {-120, 120},
               .startColor = ColorFromHex(0xFFE066),
               .startColor2 = ColorFromHex(0xFFFFFF),
               .gravityModifier = 0.4f,
               .drag = 1.5f,
               .particleShape = ParticleShape::Star,
               .additive = true});
}

// Spawns across a wide, thin box, 12 by 12 and 0.5 high, so the object belongs above the area to
// cover. Start speeds are low, which leaves most of the fall to gravity, and the full range of
// rotation and spin keeps the squares from looking aligned.
void EffectPresets::Confetti(ParticleSystem& fx) {
    Apply(fx, {.duration = 2,
               .shape = EmitterShape::Box,
               .shapeBoxSize = {12, 0.5f, 12},
               .emissionRate = 40,
               .startLifetime = {2.5f, 3.5f},
               .startSpeed = {0.2f, 0.6f},
               .startSize = {0.18f, 0.3f},
               .startRotation = {0, 360},
               .angularVelocity = {-360, 360},
               .startColor = ColorFromHex(0xFF5C8D),
               .startColor2 = ColorFromHex(0x5CC8E8),
               .gravityModifier = 0.12f,
               .particleShape = ParticleShape::Square});
}

}  // namespace Engine
