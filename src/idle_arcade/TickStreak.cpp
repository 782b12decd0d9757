/*
 * Turns tick times into pitch factors; a skipped tick prolongs the streak but does not raise the
 * count.
 */
#include "idle_arcade/TickStreak.h"

#include <algorithm>
#include <cmath>

namespace IdleArcade {

float TickStreak::Next(double now) {
    if (m_Count > 0 && (now - m_Last > resetAfter || now < m_Last)) m_Count = 0;
    m_Last = now;
    if (m_Count > 0 && now - m_Heard < minInterval) return 0.0f;
    m_Heard = now;
    const int step = std::min(m_Count, std::max(0, maxTicks));
    ++m_Count;
    // With the defaults, step 6 gives 2^(3/12), about 1.19.
    return std::pow(2.0f, static_cast<float>(step) * semitonesPerTick / 12.0f);
}

}  // namespace IdleArcade
