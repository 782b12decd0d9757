/*
 * Turns button clicks into tab changes. Each click handler carries its button's index; the gate
 * may refuse the change, and an accepted one updates the stored index, then the backgrounds, then
 * the listeners.
 */
#include "ui/tabs/TabbarController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace Quillon {

void TabbarController::Awake() {
    clickTokens.assign(tabButtons.size(), 0);
    for (std::size_t i = 0; i < tabButtons.size(); ++i) {
        Engine::Button* button = tabButtons[i].btn.Get();
        if (!button) continue;
        const int index = static_cast<int>(i);
        clickTokens[i] = button->onClick.Subscribe([this, index] { OnButtonClicked(index); });
    }
}

void TabbarController::OnDestroy() {
    // The second bound covers a list that grew after waking and a component that never woke, where
    // clickTokens is shorter or empty.
    for (std::size_t i = 0; i < tabButtons.size() && i < clickTokens.size(); ++i) {
        if (Engine::Button* button = tabButtons[i].btn.Get()) button->onClick.Unsubscribe(clickTokens[i]);
    }
    clickTokens.clear();
}

void TabbarController::OnButtonClicked(int index) {
    ChangeTab(index);
    if (TabButtonClicked) TabButtonClicked(index);
}

void TabbarController::ChangeTab(int newIndex) {
    if (newIndex == currentIndex) return;
    if (!ChangeTabIndex || !ChangeTabIndex(newIndex)) return;
    // Stored before the event is raised, so a listener that reads CurrentIndex() sees the new tab.
    currentIndex = newIndex;
    for (std::size_t i = 0; i < tabButtons.size(); ++i) {
        if (Engine::Image* bg = tabButtons[i].bg.Get()) bg->SetEnabled(static_cast<int>(i) == newIndex);
    }
    TabIndexChanged.Invoke();
}

}  // namespace Quillon
