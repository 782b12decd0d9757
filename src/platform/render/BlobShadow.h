#pragma once
#include "platform/core/Component.h"

namespace Engine {

// A soft dark spot on the floor under its object (characters): cheap contact shadow that keeps
// them grounded even where the shadow map is coarse. Drawn at the object's position, raised a
// little to sit on the floor it stands on.
class BlobShadow : public Component {
public:
    float radius = 0.45f;
    float opacity = 0.35f;
    float heightOffset = 0.02f;

    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Engine
