#pragma once
#include <cstdint>

namespace Engine {

// The frame clock. The scene advances it once per frame; everything reads it from there.
// Game time is scaled by the time scale; unscaled time is kept beside it.
class Time {
public:
    float DeltaTime() const { return static_cast<float>(m_InPhysicsStep ? m_FixedDeltaTime : m_DeltaTime); }
    float UnscaledDeltaTime() const { return static_cast<float>(m_UnscaledDeltaTime); }
    // The frame's step as the host gave it (after the clamp): what a recording keeps to replay the frame.
    double UnscaledDeltaTimeExact() const { return m_UnscaledDeltaTime; }
    float FixedDeltaTime() const { return static_cast<float>(m_FixedDeltaTime); }
    float GameTime() const { return static_cast<float>(m_Time); }
    double GameTimeExact() const { return m_Time; }
    float UnscaledTime() const { return static_cast<float>(m_UnscaledTime); }
    double UnscaledTimeExact() const { return m_UnscaledTime; }
    float TimeScale() const { return static_cast<float>(m_TimeScale); }
    float MaximumDeltaTime() const { return static_cast<float>(m_MaximumDeltaTime); }
    std::int64_t FrameCount() const { return m_FrameCount; }
    bool InPhysicsStep() const { return m_InPhysicsStep; }

    // A negative time scale is treated as 0.
    void SetTimeScale(float scale) { m_TimeScale = scale < 0 ? 0.0 : scale; }
    void SetFixedDeltaTime(float step) { if (step > 0) m_FixedDeltaTime = step; }
    void SetMaximumDeltaTime(float maximum) { if (maximum > 0) m_MaximumDeltaTime = maximum; }

    // Starts a frame that took `realSeconds` of real time; returns the number of physics steps due.
    int BeginFrame(double realSeconds);
    // Bracket each physics step so that DeltaTime reads the fixed step inside it.
    void BeginPhysicsStep() { m_InPhysicsStep = true; }
    void EndPhysicsStep() { m_InPhysicsStep = false; }

private:
    double m_DeltaTime = 0;
    double m_UnscaledDeltaTime = 0;
    double m_FixedDeltaTime = 0.02;
    double m_Time = 0;
    double m_UnscaledTime = 0;
    double m_TimeScale = 1;
    double m_MaximumDeltaTime = 1.0 / 3.0;
    double m_PhysicsAccumulator = 0;
    std::int64_t m_FrameCount = 0;
    bool m_InPhysicsStep = false;
};

}  // namespace Engine
