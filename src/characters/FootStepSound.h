#pragma once
#include "platform/core/Component.h"

// Receives the footstep events of the character's walking clips ("PlayFootStep1" at one footfall,
// "PlayFootStep2" at the other), so that they have a handler. The steps make no sound in this game.
// Put it beside the character's Animator.
class FootStepSound final : public Engine::Component {
public:
    bool WantsFrameCalls() const override { return false; }
    void Awake() override;

    void PlayFootStep1() {}
    void PlayFootStep2() {}
};
