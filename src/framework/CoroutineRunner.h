#pragma once
#include "platform/core/Component.h"
#include "platform/routine/Routine.h"

namespace Engine {
class Scene;
}

namespace Quillon {

// Runs one multi-frame routine at a time, with a rule for what a second start does.
class CoroutineRunner : public Engine::Component {
public:
    enum class InteruptBehaviour { Replace = 0, Ignore = 1 };

    // A new object "Coroutine-Runner" carrying a runner. Objects live as long as their scene here,
    // so dontDestroyOnLoad only marks intent.
    static CoroutineRunner& CreateCoroutineRunner(Engine::Scene& scene, bool dontDestroyOnLoad);

    void StartManagedCoroutine(Engine::Routine routine, InteruptBehaviour interuptBehaviour);
    void StopManagedCoroutine();
    bool IsRunning() const { return isRunning; }
    bool DontDestroyOnLoad() const { return m_DontDestroyOnLoad; }

private:
    Engine::Routine CR_Managed(Engine::Routine routine);

    Engine::RoutineHandle currentCoroutine;
    bool isRunning = false;
    bool m_DontDestroyOnLoad = false;
};

}  // namespace Quillon
