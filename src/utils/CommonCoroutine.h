#pragma once
#include <functional>

#include "platform/routine/Routine.h"

namespace Quillon {

// Factories of the routines that game flow needs again and again. Each returns a routine that has
// not run: start it with a component's StartRoutine (its first step runs inside that call) and stop
// it by stopping that component's routines. A stopped routine calls nothing more. An exception
// thrown by a callback ends the routine there; the scheduler logs it.
//
// Arguments are copied into the routine, so temporaries are fine; what the callbacks refer to must
// outlive the routine (as a rule, bind the component that runs it).
class CommonCoroutine {
public:
    CommonCoroutine() = delete;

    // Calls callback(elapsed / duration) at once and then once per frame, elapsed counted in scaled
    // game time and not clamped; in the frame in which elapsed reaches duration it then calls
    // callback(1) and ends. A duration of 0 or less ends in the first step (0 is reported as 0).
    static Engine::Routine LerpFactor(float duration, std::function<void(float)> callback);

    // As LerpFactor, with every factor f (overshoot and final 1 included) passed through timeCurve.
    // Without a curve the factors are passed on unchanged.
    static Engine::Routine LerpAnimation(float duration, std::function<float(float)> timeCurve,
                                         std::function<void(float)> callback);

    // Waits `time` seconds (unscaled real time if waitInRealtime, scaled game time otherwise), then
    // calls callback once.
    static Engine::Routine Delay(float time, bool waitInRealtime, std::function<void()> callback);

    // Calls callback(0) at once, then callback(1), callback(2)... one interval apart; stopCondition
    // is asked after every call (the first included) and ends the routine when it returns true.
    // Without a stop condition it ends after callback(0), with an error in the log.
    static Engine::Routine Interval(float interval, bool waitInRealtime, std::function<bool()> stopCondition,
                                    std::function<void(int)> callback);

    // Runs enumerator nested to its end, then calls callback once.
    static Engine::Routine Wait(Engine::Routine enumerator, std::function<void()> callback);

    // Polls predicate once per frame until it returns true, then calls callback if there is one.
    static Engine::Routine WaitUntil(std::function<bool()> predicate, std::function<void()> callback = {});
};

}  // namespace Quillon
