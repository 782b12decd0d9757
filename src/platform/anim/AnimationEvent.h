#pragma once
#include <string>

namespace Engine {

// A named call placed on a clip: when the clip's time passes `time` (seconds into the clip), the
// animator fires `functionName` to the handlers registered on its object.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

}  // namespace Engine
