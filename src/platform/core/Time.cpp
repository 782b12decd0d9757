#include "platform/core/Time.h"

#include <algorithm>

namespace Engine {

int Time::BeginFrame(double realSeconds) {
    realSeconds = std::clamp(realSeconds, 0.0, m_MaximumDeltaTime);
    ++m_FrameCount;
    m_UnscaledDeltaTime = realSeconds;
    m_UnscaledTime += realSeconds;
    m_DeltaTime = realSeconds * m_TimeScale;
    m_Time += m_DeltaTime;
    m_PhysicsAccumulator += m_DeltaTime;
    int steps = 0;
    // A small tolerance keeps a frame of exactly one step from losing it to rounding.
    while (m_PhysicsAccumulator + 1e-9 >= m_FixedDeltaTime) {
        m_PhysicsAccumulator -= m_FixedDeltaTime;
        ++steps;
    }
    if (m_PhysicsAccumulator < 0) m_PhysicsAccumulator = 0;
    return steps;
}

}  // namespace Engine
