/*
 * Runs one managed coroutine at a time, with isRunning telling whether a new request meets a
 * running one and CR_Managed clearing it when the routine ends by itself.
 */
#include "framework/CoroutineRunner.h"

#include "platform/core/Scene.h"

namespace Quillon {

CoroutineRunner& CoroutineRunner::CreateCoroutineRunner(Engine::Scene& scene, bool dontDestroyOnLoad) {
    auto& runner = scene.CreateGameObject("Coroutine-Runner").AddComponent<CoroutineRunner>();
    runner.m_DontDestroyOnLoad = dontDestroyOnLoad;
    return runner;
}

void CoroutineRunner::StartManagedCoroutine(Engine::Routine routine, InteruptBehaviour interuptBehaviour) {
    if (currentCoroutine && isRunning) {
        if (interuptBehaviour == InteruptBehaviour::Ignore) return;
        StopRoutine(currentCoroutine);
        // A stopped coroutine never reaches the last line of CR_Managed, so the flag is cleared
        // here.
        isRunning = false;
    }
    currentCoroutine = StartRoutine(CR_Managed(std::move(routine)));
}

void CoroutineRunner::StopManagedCoroutine() {
    if (currentCoroutine) StopRoutine(currentCoroutine);
    isRunning = false;
}

Engine::Routine CoroutineRunner::CR_Managed(Engine::Routine routine) {
    isRunning = true;
    co_await std::move(routine);
    isRunning = false;
}

}  // namespace Quillon
