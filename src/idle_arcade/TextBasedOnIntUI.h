#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"
#include "platform/routine/Routine.h"

namespace Engine {
class Text;
}
namespace Quillon {
class PPrefInt;
}

namespace IdleArcade {

// An integer label that counts towards a new value in steps. With intRef it follows that value by
// itself; without, its owner calls SetText / SetTextGradually. currentInt is always what it shows.
class TextBasedOnIntUI : public Engine::Component {
public:
    // Editor-set.
    Engine::Ref<Engine::Text> showingText;
    std::shared_ptr<Quillon::PPrefInt> intRef;
    float countingDuration = 0.5f;  // seconds over which the fraction runs from 0 to 1
    int countingTime = 5;           // counting steps planned per change
    int currentInt = 0;

    // Shows the value at once (stopping a count) and makes it the current value.
    void SetText(int value);
    // Counts from the value shown towards `target` (towards intRef's value when it is set).
    void SetTextGradually(int target);
    bool IsCounting() const;

    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine CR_Counting(int start, int end);
    void Show(int value);

    Engine::RoutineHandle m_Counting;
    Engine::Event<int>::Token m_ChangedToken = 0;
    bool m_Subscribed = false;
};

}  // namespace IdleArcade
