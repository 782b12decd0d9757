#pragma once
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace Engine {

// One transform a constraint follows, with its share of the result.
struct ConstraintSource {
    Ref<Transform> sourceTransform;
    float weight = 1;
};

}  // namespace Engine
