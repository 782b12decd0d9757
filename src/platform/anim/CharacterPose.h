#pragma once
#include "platform/anim/PoseKind.h"
#include "platform/anim/RigPose.h"

namespace Engine {

// What a character's pose is computed from: its animator's state and the rig's own clocks.
struct PoseInput {
    PoseKind kind = PoseKind::Locomotion;
    float poseTime = 0;   // seconds in the pose
    float movement = 0;   // the smoothed movement blend: 0 still, 1 walking, 2 running
    bool carry = false;   // arms held out in front, holding a stack
    float dance = 0;      // "DanceBlendKey"
    float walkPhase = 0;  // radians of the walk cycle; the rig advances it with the movement
    float time = 0;       // seconds, for breathing and loops
};

// Pure: the pose of a humanoid (or, with `speaker`, of the loudspeaker) for the input.
// `hipHeight` is where the legs join, above the feet, in the rig's space.
RigPose EvaluatePose(const PoseInput& input, float hipHeight, bool speaker = false);

// Seconds over which a change between the two kinds crossfades.
float PoseTransitionTime(PoseKind from, PoseKind to);

// Radians per second of the walk cycle at a movement blend (0 while standing).
float WalkCycleSpeed(float movement);

}  // namespace Engine
