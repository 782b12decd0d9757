#pragma once

namespace Engine {

class ParticleSystem;

// The game's particle looks, set on an effect before it plays. Each sets the whole look (shape,
// colours, sizes, timing) and leaves playOnAwake and the object's placement to the caller.
class EffectPresets {
public:
    // Hearts rising over a bed while a couple or family stays ("loveFX"). Loops.
    static void Hearts(ParticleSystem& fx);
    // Stars and sparks bursting from the party's speaker to the beat. Loops.
    static void PartyNotes(ParticleSystem& fx);
    // Grey dust puffs kicked up by a broom ("dustFX"). One puff per Play.
    static void Dust(ParticleSystem& fx);
    // A fine pale-blue mist from an aerosol, along the object's up axis ("sprayFX"). One shot per Play.
    static void Spray(ParticleSystem& fx);
    // Gold sparkles over a money pile (the pile's highlight). Loops.
    static void MoneySparkles(ParticleSystem& fx);
    // Soft sparkles when a room or zone unlocks. One burst per Play.
    static void UnlockBurst(ParticleSystem& fx);
    // Confetti falling over the hotel when a level is won. Loops.
    static void Confetti(ParticleSystem& fx);
};

}  // namespace Engine
