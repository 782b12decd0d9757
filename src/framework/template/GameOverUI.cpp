/*
 * Relays button clicks to the Replay and Next events and applies the title and button visibility
 * it is given. A button or title that is not set is skipped.
 */
#include "framework/template/GameOverUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Quillon::Template {

void GameOverUI::Awake() {
    if (replayButton) m_ReplayToken = replayButton->onClick.Subscribe([this] { OnReplayClicked(); });
    if (nextButton) m_NextToken = nextButton->onClick.Subscribe([this] { OnNextClicked(); });
}

void GameOverUI::OnDestroy() {
    // The click handlers capture this, so they must not stay subscribed on a button that outlives
    // the panel.
    if (replayButton) replayButton->onClick.Unsubscribe(m_ReplayToken);
    if (nextButton) nextButton->onClick.Unsubscribe(m_NextToken);
}

void GameOverUI::SetTitle(const std::string& text) {
    if (title) title->SetText(text);
}

void GameOverUI::SetButtonGroup(bool enableReplay, bool enableNext) {
    if (replayButton) replayButton->gameObject().SetActive(enableReplay);
    if (nextButton) nextButton->gameObject().SetActive(enableNext);
}

}  // namespace Quillon::Template
