#include "characters/FootStepSound.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

void FootStepSound::Awake() {
    auto* animator = GetComponent<Engine::Animator>();
    if (!animator) return;
    animator->AddEventHandler("PlayFootStep1", *this, [this] { PlayFootStep1(); });
    animator->AddEventHandler("PlayFootStep2", *this, [this] { PlayFootStep2(); });
}
