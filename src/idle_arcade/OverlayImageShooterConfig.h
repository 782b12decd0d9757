#pragma once
#include "platform/math/AnimationCurve.h"

namespace IdleArcade {

// A designer's settings for icons flying across the screen overlay.
struct OverlayImageShooterConfig {
    Engine::AnimationCurve flyingCurve;  // progress along the way over normalised time
    float flyingDuration = 1;            // seconds
    Engine::AnimationCurve scaleCurve;   // uniform scale over normalised time
};

}  // namespace IdleArcade
