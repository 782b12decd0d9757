#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/routine/Routine.h"
#include "utils/AnimationConfig.h"

namespace Lodgecraft {

// Grows or shrinks a piece of litter along a designer's curve. The object is activated by either
// call and never deactivated: hidden litter stays active at the hiding curve's end scale.
class ScaleAnimator final : public Engine::Component {
public:
    using Config = std::shared_ptr<const Quillon::Utils::AnimationConfig>;

    // Editor-set shared records, read while an animation runs.
    Config showingAnimationCurve;
    Config hidingAnimationCurve;

    // Each stops the running animation and starts its own from the curve's beginning.
    void Show();
    void Hide();

    bool IsAnimating() const;

private:
    void Play(const Config& config);
    Engine::Routine CR_Scale(Config config);

    Engine::RoutineHandle m_ScaleRoutine;
};

}  // namespace Lodgecraft
