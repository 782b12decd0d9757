#include "idle_arcade/TextBasedOnIntUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/persistent/PPrefInt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/ui/Text.h"

namespace IdleArcade {

void TextBasedOnIntUI::Awake() {
    if (!intRef) return;  // its owner drives it
    Show(intRef->Get());
    m_ChangedToken = intRef->ValueChanged.Subscribe([this](Quillon::PPrefInt::ValueChangedData change) {
        SetTextGradually(change.newValue);
    });
    m_Subscribed = true;
}

void TextBasedOnIntUI::OnDestroy() {
    if (m_Subscribed && intRef) intRef->ValueChanged.Unsubscribe(m_ChangedToken);
}

void TextBasedOnIntUI::SetText(int value) {
    if (m_Counting) StopRoutine(m_Counting);
    Show(value);
}

void TextBasedOnIntUI::SetTextGradually(int target) {
    if (m_Counting) StopRoutine(m_Counting);
    const int end = intRef ? intRef->Get() : target;
    if (!gameObject().ActiveInHierarchy() || IsDestroying()) {
        Show(end);  // nothing can count on an inactive label
        return;
    }
    // Starts from the value on screen, so a change during a count never jumps back.
    m_Counting = StartRoutine(CR_Counting(currentInt, end));
}

bool TextBasedOnIntUI::IsCounting() const { return m_Counting && scene().Routines().IsRunning(m_Counting); }

Engine::Routine TextBasedOnIntUI::CR_Counting(int start, int end) {
    const int steps = std::max(1, countingTime);
    const float interval = countingDuration > 0 ? countingDuration / static_cast<float>(steps) : 0.0f;
    float f = 0;
    for (;;) {
        if (f >= 1) break;
        // A duration of 0 or less would never advance the fraction: it ends at once.
        f = countingDuration > 0 ? f + scene().GetTime().DeltaTime() / countingDuration : 1.0f;
        const double t = Engine::Math::Clamp01(f);
        // Rounded to the nearest integer, halves to the even neighbour.
        Show(static_cast<int>(std::nearbyint(start + (static_cast<double>(end) - start) * t)));
        co_await Engine::Seconds{interval};
    }
    Show(end);
    m_Counting = {};
}

void TextBasedOnIntUI::Show(int value) {
    currentInt = value;
    if (showingText) showingText->SetText(std::to_string(value));
}

}  // namespace IdleArcade
