#pragma once
#include <glm/vec3.hpp>

namespace Engine {

// Local offsets of a character rig's parts from their rest places, in degrees (Euler x, y, z as
// Math::Euler: +x pitches forward and down, +y turns right, +z rolls +X up) and metres in the rig's
// space. Index 0 is the left side, 1 the right.
struct RigPose {
    glm::vec3 pelvisOffset{0};
    glm::vec3 pelvisEuler{0};
    glm::vec3 spineEuler{0};
    float spineStretch = 1;  // the upper body's height scale (breathing, a speaker's pulse)
    glm::vec3 headEuler{0};
    glm::vec3 armEuler[2]{};
    glm::vec3 legEuler[2]{};

    // Part by part; t is held in 0..1.
    static RigPose Lerp(const RigPose& a, const RigPose& b, float t);
};

}  // namespace Engine
