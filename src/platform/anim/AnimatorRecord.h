#pragma once
#include <string>

#include "platform/anim/AnimatorParameterType.h"

namespace Engine {

// One write of an animator parameter, for tests and tools. Triggers are logged when set (value 1)
// and when reset (value 0); `changed` tells whether the write changed what the parameter holds.
struct AnimatorRecord {
    double time = 0;  // the scene's game time of the write
    std::string parameter;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float value = 0;  // floats as they are; ints and bools converted (true is 1)
    bool changed = false;
};

}  // namespace Engine
