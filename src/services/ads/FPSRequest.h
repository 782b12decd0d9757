#pragma once
#include "platform/core/Component.h"

namespace Quillon::Utils {

// Asks the frame loop's host for a frame rate, with vertical synchronisation off.
class FPSRequest : public Engine::Component {
public:
    // Editor-set.
    int targetFPS = 60;

    void Awake() override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace Quillon::Utils
