#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/event/Event.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Quillon::Template {

// The game-over panel: a replay button, a next button and a title. A click raises Replay or Next.
class GameOverUI : public Engine::Component {
public:
    Engine::Event<> Replay;
    Engine::Event<> Next;

    // Editor-set.
    Engine::Ref<Engine::Button> replayButton;
    Engine::Ref<Engine::Button> nextButton;
    Engine::Ref<Engine::Text> title;

    void SetTitle(const std::string& text);
    // Activates or deactivates the buttons' objects.
    void SetButtonGroup(bool enableReplay, bool enableNext);

    void Awake() override;
    void OnDestroy() override;
    bool WantsFrameCalls() const override { return false; }

private:
    void OnReplayClicked() { Replay.Invoke(); }
    void OnNextClicked() { Next.Invoke(); }

    Engine::Event<>::Token m_ReplayToken = 0;
    Engine::Event<>::Token m_NextToken = 0;
};

}  // namespace Quillon::Template
