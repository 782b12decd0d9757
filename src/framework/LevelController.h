#pragma once
#include "platform/core/Component.h"
#include "platform/event/Event.h"

namespace Quillon {

// The component at the root of a loaded level. Level-specific controllers derive from it.
class LevelController : public Engine::Component {
public:
    Engine::Event<LevelController*> LevelEnded;
    Engine::Event<LevelController*> LevelStarted;
    Engine::Event<LevelController*> LevelPaused;
    Engine::Event<LevelController*> LevelResumed;

    virtual void StartLevel() { LevelStarted.Invoke(this); }
    virtual void EndLevel() { LevelEnded.Invoke(this); }
    virtual void PauseLevel() { LevelPaused.Invoke(this); }
    virtual void ResumeLevel() { LevelResumed.Invoke(this); }
    virtual bool IsVictory() { return true; }
};

}  // namespace Quillon
