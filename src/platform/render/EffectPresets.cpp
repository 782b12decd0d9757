#include "platform/render/EffectPresets.h"

#include "platform/render/ColorUtils.h"
#include "platform/render/ParticleSystem.h"

namespace Engine {

void EffectPresets::Hearts(ParticleSystem& fx) {
    fx.loop = true;
    fx.duration = 1.5f;
    fx.shape = EmitterShape::Cone;
    fx.shapeRadius = 0.5f;
    fx.shapeAngle = 20;
    fx.emissionRate = 5;
    fx.bursts = {{0, 3}};
    fx.startLifetime = {1.2f, 1.8f};
    fx.startSpeed = {0.6f, 1.0f};
    fx.startSize = {0.35f, 0.55f};
    fx.startRotation = {-15, 15};
    fx.startColor = ColorFromHex(0xFF5C8D);
    fx.startColor2 = ColorFromHex(0xFF8FB1);
    fx.randomColorBetween = true;
    fx.endSizeMultiplier = 1.3f;
    fx.particleShape = ParticleShape::Heart;
    fx.additive = false;
    fx.simulationSpace = SimulationSpace::World;
}

void EffectPresets::PartyNotes(ParticleSystem& fx) {
    fx.loop = true;
    fx.duration = 0.5f;  // a burst on every beat at 120 a minute
    fx.shape = EmitterShape::Hemisphere;
    fx.shapeRadius = 0.4f;
    fx.emissionRate = 6;
    fx.bursts = {{0, 4}};
    fx.startLifetime = {0.7f, 1.2f};
    fx.startSpeed = {1.2f, 2.2f};
    fx.startSize = {0.25f, 0.45f};
    fx.angularVelocity = {-180, 180};
    fx.startColor = ColorFromHex(0x7C5CFF);
    fx.startColor2 = ColorFromHex(0xFFD54F);
    fx.randomColorBetween = true;
    fx.gravityModifier = 0.15f;
    fx.drag = 0.8f;
    fx.particleShape = ParticleShape::Star;
    fx.additive = false;
    fx.simulationSpace = SimulationSpace::World;
}

void EffectPresets::Dust(ParticleSystem& fx) {
    fx.loop = false;
    fx.duration = 0.4f;
    fx.shape = EmitterShape::Circle;
    fx.shapeRadius = 0.35f;
    fx.emissionRate = 0;
    fx.bursts = {{0, 10}};
    fx.startLifetime = {0.5f, 0.9f};
    fx.startSpeed = {0.4f, 0.9f};
    fx.startSize = {0.25f, 0.45f};
    fx.startSizeMultiplier = 0.6f;
    fx.endSizeMultiplier = 1.8f;
    fx.startColor = ColorFromHex(0xCFC6B6, 0.8f);
    fx.startColor2 = ColorFromHex(0xE8E1D3, 0.7f);
    fx.randomColorBetween = true;
    fx.drag = 2;
    fx.gravityModifier = -0.03f;
    fx.particleShape = ParticleShape::SoftCircle;
    fx.additive = false;
    fx.simulationSpace = SimulationSpace::World;
}

void EffectPresets::Spray(ParticleSystem& fx) {
    fx.loop = false;
    fx.duration = 0.6f;
    fx.shape = EmitterShape::Cone;
    fx.shapeRadius = 0.03f;
    fx.shapeAngle = 12;
    fx.emissionRate = 60;
    fx.bursts = {};
    fx.startLifetime = {0.35f, 0.6f};
    fx.startSpeed = {2.5f, 3.5f};
    fx.startSize = {0.08f, 0.14f};
    fx.startSizeMultiplier = 0.6f;
    fx.endSizeMultiplier = 3.0f;
    fx.startColor = ColorFromHex(0xBFE8FF, 0.8f);
    fx.startColor2 = ColorFromHex(0xFFFFFF, 0.6f);
    fx.randomColorBetween = true;
    fx.drag = 3;
    fx.particleShape = ParticleShape::SoftCircle;
    fx.additive = false;
    fx.simulationSpace = SimulationSpace::World;
}

void EffectPresets::MoneySparkles(ParticleSystem& fx) {
    fx.loop = true;
    fx.duration = 1;
    fx.shape = EmitterShape::Circle;
    fx.shapeRadius = 0.6f;
    fx.emissionRate = 8;
    fx.bursts = {{0, 2}};
    fx.startLifetime = {0.6f, 1.0f};
    fx.startSpeed = {0.4f, 0.9f};
    fx.startSize = {0.22f, 0.4f};
    fx.angularVelocity = {-90, 90};
    fx.startColor = ColorFromHex(0xFFF1A6);
    fx.startColor2 = ColorFromHex(0xFFD54F);
    fx.randomColorBetween = true;
    fx.particleShape = ParticleShape::Sparkle;
    fx.additive = true;
    fx.simulationSpace = SimulationSpace::Local;
}

void EffectPresets::UnlockBurst(ParticleSystem& fx) {
    fx.loop = false;
    fx.duration = 0.8f;
    fx.shape = EmitterShape::Hemisphere;
    fx.shapeRadius = 0.8f;
    fx.emissionRate = 0;
    fx.bursts = {{0, 28}};
    fx.startLifetime = {0.6f, 1.1f};
    fx.startSpeed = {2.0f, 4.0f};
    fx.startSize = {0.25f, 0.5f};
    fx.angularVelocity = {-120, 120};
    fx.startColor = ColorFromHex(0xFFE066);
    fx.startColor2 = ColorFromHex(0xFFFFFF);
    fx.randomColorBetween = true;
    fx.gravityModifier = 0.4f;
    fx.drag = 1.5f;
    fx.particleShape = ParticleShape::Star;
    fx.additive = true;
    fx.simulationSpace = SimulationSpace::World;
}

void EffectPresets::Confetti(ParticleSystem& fx) {
    fx.loop = true;
    fx.duration = 2;
    fx.shape = EmitterShape::Box;
    fx.shapeBoxSize = {12, 0.5f, 12};
    fx.emissionRate = 40;
    fx.bursts = {};
    fx.startLifetime = {2.5f, 3.5f};
    fx.startSpeed = {0.2f, 0.6f};
    fx.startSize = {0.18f, 0.3f};
    fx.startRotation = {0, 360};
    fx.angularVelocity = {-360, 360};
    fx.startColor = ColorFromHex(0xFF5C8D);
    fx.startColor2 = ColorFromHex(0x5CC8E8);
    fx.randomColorBetween = true;
    fx.gravityModifier = 0.12f;
    fx.particleShape = ParticleShape::Square;
    fx.additive = false;
    fx.simulationSpace = SimulationSpace::World;
}

}  // namespace Engine
