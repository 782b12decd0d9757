#pragma once
#include <string_view>

namespace Engine {

// The pose families a character rig knows, by the animator pose (trigger) names the game uses.
enum class PoseKind {
    Locomotion,  // "Idle", "Run", "StandUp", and any name not listed: standing, walking by the movement blend
    SitOnBed,    // turns round and sits down, then lies back: the back on the character's origin plane, the head
                 // towards where the character faced
    Seizure,     // lying, bouncing
    PlayToy,     // sitting on the floor, playing with both hands
    Dance,       // four styles chosen by "DanceBlendKey" (0, 1/3, 2/3, 1)
    Sweep,       // both hands on a broom, swinging side to side
    Spray,       // one arm out, spraying while turning
    Fold,        // bowing, both hands folding in front
};

PoseKind PoseKindOf(std::string_view pose);

// Lying poses are reached and left more slowly.
inline bool IsLying(PoseKind kind) { return kind == PoseKind::SitOnBed || kind == PoseKind::Seizure; }

}  // namespace Engine
