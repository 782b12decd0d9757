#pragma once

namespace IdleArcade {

// The pitch of a run of ticks (notes landing, notes thrown): each tick soon after the last one is a
// step higher, up to a ceiling; a pause longer than `resetAfter` starts the run again at 1. Ticks
// closer than `minInterval` to the last one heard are skipped (a pile lands dozens of notes in a few
// frames; heard at once they would pile up into a roar). Times are the caller's clock in seconds.
class TickStreak {
public:
    float semitonesPerTick = 0.5f;
    int maxTicks = 24;        // an octave with the default step
    double resetAfter = 0.6;    // seconds without a tick that end a streak
    double minInterval = 0.045;  // seconds between two ticks heard

    // The pitch factor for a tick at `now`, counting it; 0 when it is too soon to be heard.
    float Next(double now);
    int Count() const { return m_Count; }

private:
    int m_Count = 0;
    double m_Last = 0;   // the last tick asked for
    double m_Heard = 0;  // the last tick heard
};

}  // namespace IdleArcade
