#pragma once
#include "platform/core/Component.h"

// The place for asking Apple's App Tracking Transparency permission. It asks nothing at
// creation: no platform this game runs on has the prompt, and when (and whether) to ask is open.
class ATTRequestor : public Engine::Component {
public:
    void Awake() override {}
    bool WantsFrameCalls() const override { return false; }
};
