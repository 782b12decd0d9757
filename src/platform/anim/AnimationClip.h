#pragma once
#include <string>
#include <vector>

#include "platform/anim/AnimationEvent.h"

namespace Engine {

// The timing of one pose: how long it runs, whether it loops, and the events on it. The window
// draws poses procedurally; a clip only tells the animator when time-placed events fire and when a
// one-shot pose is over.
struct AnimationClip {
    std::string name;                 // the pose it times (a trigger of the same name enters it)
    float length = 1;                 // seconds; 0 or less holds the pose with no clock
    bool loop = true;
    std::vector<AnimationEvent> events;
    // The clip runs at speed × this float parameter when named (e.g. footsteps that follow the
    // walking speed); empty: at speed.
    std::string speedParameter;
    float speed = 1;
    // For a clip that does not loop: the pose entered when it ends; empty holds its last frame.
    std::string nextPose;
};

}  // namespace Engine
