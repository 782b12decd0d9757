/*
 * Joins two stored integers into one label. Both subscriptions lead to Refresh, which reads the
 * two values anew, so it does not matter which one changed.
 */
#include "idle_arcade/FractionText.h"

#include <string>

#include "framework/persistent/PPrefInt.h"
#include "platform/ui/Text.h"

namespace IdleArcade {

void FractionText::Awake() {
    if (text) text->SetText("0/0");
    if (numerator) m_NumeratorToken = numerator->ValueChanged.Subscribe([this](Quillon::PPrefInt::ValueChangedData) { Refresh(); });
    if (denominator) {
        m_DenominatorToken = denominator->ValueChanged.Subscribe([this](Quillon::PPrefInt::ValueChangedData) { Refresh(); });
    }
}

void FractionText::OnDestroy() {
    // The handlers capture this component and the integers may outlive it, so both are removed
    // here.
    if (numerator) numerator->ValueChanged.Unsubscribe(m_NumeratorToken);
    if (denominator) denominator->ValueChanged.Unsubscribe(m_DenominatorToken);
}

void FractionText::Refresh() {
    if (!text) return;
    // A missing integer counts as 0: a numerator of 3 without a denominator reads "3/0".
    const int top = numerator ? numerator->Get() : 0;
    const int bottom = denominator ? denominator->Get() : 0;
    text->SetText(std::to_string(top) + "/" + std::to_string(bottom));
}

}  // namespace IdleArcade
