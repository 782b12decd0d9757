#pragma once
#include "platform/core/Component.h"

namespace Lodgecraft {

// Marks the player's character, so that others find it in the scene (the slot activator, the
// first-level flow).
class PlayerController final : public Engine::Component {
public:
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Lodgecraft
