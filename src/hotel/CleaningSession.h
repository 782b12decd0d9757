#pragma once
#include <vector>

#include "platform/core/Ref.h"

namespace Engine {
class Animator;
class GameObject;
}  // namespace Engine

namespace Lodgecraft {

class ScaleAnimator;

// One stop of a cleaning phase: where the cleaner double stands (and faces) and the mess tidied there.
struct CleaningSession {
    Engine::Ref<Engine::GameObject> cleaningPos;
    std::vector<Engine::Ref<ScaleAnimator>> trashes;        // hidden at this stop
    std::vector<Engine::Ref<Engine::Animator>> messyObjects;  // get "Clean" at this stop
};

}  // namespace Lodgecraft
